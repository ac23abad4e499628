#include "platform/desktop/DesktopApp.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/AudioPacer.h"
#include "platform/Backend.h"
#include "platform/Files.h"
#include "platform/FrameLoop.h"
#include "platform/Framebuffer.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Mixer.h"
#include "platform/PickedFiles.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "platform/ScreenFade.h"
#include "platform/SoftwareRenderer.h"
#include "platform/Time.h"
#include "platform/gl/GlRenderer.h"
#include "platform/native/CurlTransport.h"
#include "platform/native/SpawnUrlOpener.h"

namespace engine::desktop {

namespace {

// Written by the signal handler and polled by the loop; volatile sig_atomic_t is a type the
// language lets a handler write.
volatile std::sig_atomic_t g_signalled = 0;
bool g_closeRequested = false;
// Copies of the window and drawable sizes for ScreenToWindow, which has no Window to ask. They
// start at 1 so that its divisions are defined before UpdateSizes has run.
int g_winW = 1, g_winH = 1, g_drawW = 1, g_drawH = 1;
const Framebuffer* g_lastFrame = nullptr;
GlRenderer* g_gl = nullptr;  // drawing the frames, when the GPU renderer is in use
// Storage behind the pointer LastFrame returns when it has to build an image; the next such call
// overwrites it.
Framebuffer g_readBack;

void OnSignal(int) { g_signalled = 1; }

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_GLContext gl = nullptr;
  SDL_Texture* texture = nullptr;
  int texW = 0, texH = 0;
  int drawW = 0, drawH = 0;  // framebuffer pixels
  int winW = 0, winH = 0;    // window points (mouse coordinates)
  // The mouse is a finger (Options.mouseAsTouch): its own events are dropped, so only the touch
  // path moves the game, and a test that drives it proves that path.
  bool mouseIsFinger = false;
  // The window lost its pixels (exposed, resized): present the last frame again.
  bool presentNeeded = true;
};

// The GL context or the SDL renderer must exist already, since the pixel size is asked of
// whichever is in use. Run calls this at start-up and after a full-screen switch, PumpEvents after
// a resize.
void UpdateSizes(Window& w) {
  SDL_GetWindowSize(w.window, &w.winW, &w.winH);
  if (w.gl)
    SDL_GL_GetDrawableSize(w.window, &w.drawW, &w.drawH);
  else
    SDL_GetRendererOutputSize(w.renderer, &w.drawW, &w.drawH);
  float dpi = 96.0f;
  float ddpi = 0;
  int display = SDL_GetWindowDisplayIndex(w.window);
  if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) dpi = ddpi;
  // On a scaled display the ratio of pixels to points replaces the reported DPI: 2560 pixels over
  // 1280 points give 96 * 2560 / 1280 = 192.
  if (w.winW > 0 && w.drawW != w.winW) dpi = 96.0f * w.drawW / w.winW;
  Screen::Set(w.drawW, w.drawH, dpi);
  g_winW = w.winW;
  g_winH = w.winH;
  g_drawW = w.drawW;
  g_drawH = w.drawH;
}

// Window points (y down) to screen pixels (y up).
void ToScreen(const Window& w, float x, float y, float& sx, float& sy) {
  // With 1280x720 points on 2560x1440 pixels both factors are 2, so the point (100, 50) becomes x
  // = 200, y = 1440 - 100 = 1340.
  float kx = w.winW > 0 ? static_cast<float>(w.drawW) / w.winW : 1.0f;
  float ky = w.winH > 0 ? static_cast<float>(w.drawH) / w.winH : 1.0f;
  sx = x * kx;
  sy = static_cast<float>(w.drawH) - y * ky;
}

// Gives -1 for extra buttons, which PumpEvents then ignores.
int MouseButtonIndex(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

bool KeyOf(SDL_Keycode k, KeyCode& out) {
  switch (k) {
    case SDLK_ESCAPE: out = KeyCode::Escape; return true;
    case SDLK_SPACE: out = KeyCode::Space; return true;
    case SDLK_RETURN: case SDLK_KP_ENTER: out = KeyCode::Return; return true;
    case SDLK_BACKSPACE: out = KeyCode::Backspace; return true;
    case SDLK_F11: out = KeyCode::F11; return true;
    case SDLK_LEFT: out = KeyCode::LeftArrow; return true;
    case SDLK_RIGHT: out = KeyCode::RightArrow; return true;
    case SDLK_UP: out = KeyCode::UpArrow; return true;
    case SDLK_DOWN: out = KeyCode::DownArrow; return true;
    case SDLK_TAB: out = KeyCode::Tab; return true;
    default: return false;
  }
}

// Returns false when the app should close.
bool PumpEvents(Window& w, bool& quitStepDone) {
  SDL_Event e;
  bool keepRunning = true;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        keepRunning = false;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        Runtime::Get().Quit();
        quitStepDone = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) UpdateSizes(w);
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
          w.presentNeeded = true;
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !quitStepDone) {
          Runtime::Get().Quit();
          quitStepDone = true;
        }
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) quitStepDone = false;
        break;
      case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID || w.mouseIsFinger) break;
        float x, y;
        ToScreen(w, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), x, y);
        InputFeed::MouseMove(x, y);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID || w.mouseIsFinger) break;
        int b = MouseButtonIndex(e.button.button);
        if (b < 0) break;
        float x, y;
        ToScreen(w, static_cast<float>(e.button.x), static_cast<float>(e.button.y), x, y);
        InputFeed::MouseMove(x, y);
        InputFeed::MouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEWHEEL:
        InputFeed::Scroll(static_cast<float>(e.wheel.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger positions are normalised to the window; ids are per device, so fold the device in.
        float x = e.tfinger.x * w.drawW, y = static_cast<float>(w.drawH) - e.tfinger.y * w.drawH;
        int id = static_cast<int>((e.tfinger.touchId * 31 + e.tfinger.fingerId) & 0x7fffffff);
        if (e.type == SDL_FINGERDOWN) InputFeed::TouchDown(id, x, y);
        else if (e.type == SDL_FINGERMOTION) InputFeed::TouchMove(id, x, y);
        else InputFeed::TouchUp(id, x, y);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        KeyCode k;
        if (e.key.repeat || !KeyOf(e.key.keysym.sym, k)) break;
        bool down = e.type == SDL_KEYDOWN;
        InputFeed::Key(k, down);
        if (k == KeyCode::F11 && down) Screen::set_fullScreen(!Screen::fullScreen());
        break;
      }
      case SDL_TEXTINPUT:
        InputFeed::Text(e.text.text);
        break;
      case SDL_DROPFILE:  // a file dropped on the window: the game decides whether it takes it
        if (e.drop.file) {
          PickedFiles::DeliverPath(e.drop.file);
          SDL_free(e.drop.file);
        }
        break;
      default:
        break;
    }
  }
  return keepRunning;
}

// Uploads the rectangles the frame redrew (all of it into a new texture) and presents; before the
// first frame is drawn, the screen's fade alone.
void Present(Window& w, const Framebuffer& fb, const std::vector<PixelRect>& damage) {
  const bool empty = fb.width() <= 0 || fb.height() <= 0;
  if (empty && !ScreenFade::active()) return;
  bool whole = false;
  if (!empty && (!w.texture || w.texW != fb.width() || w.texH != fb.height())) {
    if (w.texture) SDL_DestroyTexture(w.texture);
    w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, fb.width(), fb.height());
    w.texW = fb.width();
    w.texH = fb.height();
    whole = true;
  }
  if (!empty && !w.texture) return;
  if (!empty && whole) {
    SDL_UpdateTexture(w.texture, nullptr, fb.data(), fb.width() * 4);
  } else if (!empty) {
    for (const PixelRect& r : damage) {
      SDL_Rect area{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
      SDL_UpdateTexture(w.texture, &area, &fb.at(r.x0, r.y0), fb.width() * 4);
    }
  }
  w.presentNeeded = false;
  SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
  SDL_RenderClear(w.renderer);
  if (!empty) SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
  // The screen's fade over the frame as it is: a fade of a still scene uploads nothing.
  if (ScreenFade::active()) {
    const Rgba8 c = ScreenFade::colour();
    SDL_SetRenderDrawBlendMode(w.renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(w.renderer, c.r, c.g, c.b, ScreenFade::level());
    SDL_RenderFillRect(w.renderer, nullptr);
  }
  SDL_RenderPresent(w.renderer);
}

struct Audio {
  SDL_AudioDeviceID device = 0;
  AudioPacer pacer;
};

// With no callback in want, the device plays what SDL_QueueAudio gives it. Allowing no changes
// makes SDL convert to the hardware's format itself, so the mixer's samples can be queued as they
// are.
void OpenAudio(Audio& a) {
  SDL_AudioSpec want{}, have{};
  want.freq = Mixer::sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = Mixer::channels;
  want.samples = 1024;
  a.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!a.device) {
    Log::Warning(std::string("No audio device (") + SDL_GetError() + "); the game plays on silently");
    return;
  }
  // SDL opens a device paused; without this the queue would never drain.
  SDL_PauseAudioDevice(a.device, 0);
}

void FeedAudio(Audio& a, double realStep) {
  if (!a.device) {
    a.pacer.RealTime(realStep);
    return;
  }
  // Counted in sample frames, not bytes or single floats. At 48000 Hz the target would be 3840;
  // with 15360 bytes of stereo floats queued, 8 bytes a frame, 1920 are waiting and 1920 more are
  // asked for.
  const int target = Mixer::sampleRate * 80 / 1000;
  int queued = static_cast<int>(SDL_GetQueuedAudioSize(a.device) / (sizeof(float) * Mixer::channels));
  const std::vector<float>& out = a.pacer.TopUp(target - queued);
  if (!out.empty()) SDL_QueueAudio(a.device, out.data(), static_cast<Uint32>(out.size() * sizeof(float)));
}

}  // namespace

// Sets a flag that the loop reads at the start of its next pass, before another frame is run.
void RequestClose() { g_closeRequested = true; }

// The inverse of ToScreen: at 2560x1440 pixels on 1280x720 points, (200, 1340) goes back to (100,
// 50).
void ScreenToWindow(float x, float y, float& wx, float& wy) {
  wx = x * g_winW / g_drawW;
  wy = (static_cast<float>(g_drawH) - y) * g_winH / g_drawH;
}

// Null before the first completed frame and after the loop has ended. On the software path an
// active fade is applied to a copy, because Present blends it in SDL and the framebuffer itself
// never holds it.
const Framebuffer* LastFrame() {
  if (!g_gl && g_lastFrame && ScreenFade::active()) {
    g_readBack = *g_lastFrame;
    ScreenFade::Apply(g_readBack);
    return &g_readBack;
  }
  if (!g_gl || !g_lastFrame) return g_lastFrame;
  // The back buffer is undefined after a swap: draw the frame again and read it.
  g_gl->Invalidate();
  // Without the Invalidate before it, Render could find nothing changed and leave the undefined
  // buffer to be read.
  g_gl->Render();
  g_gl->ReadPixels(g_readBack);
  return &g_readBack;
}

namespace {

// An OpenGL ES 2 context on the window and the GPU renderer in it; false (and nothing made)
// when either cannot be had.
bool OpenGl(Window& w, std::unique_ptr<GlRenderer>& gl) {
  w.gl = SDL_GL_CreateContext(w.window);
  if (!w.gl) {
    Log::Info(std::string("No OpenGL ES 2 context (") + SDL_GetError() + ")");
    return false;
  }
  SDL_GL_MakeCurrent(w.window, w.gl);
  SDL_GL_SetSwapInterval(0);  // the loop paces itself
  gl = std::make_unique<GlRenderer>();
  if (gl->Init()) return true;
  // The renderer's destructor deletes GL objects, so it has to run while the context still exists.
  gl.reset();
  SDL_GL_DeleteContext(w.gl);
  w.gl = nullptr;
  return false;
}

}  // namespace

namespace {

// The desktop's steps of the frame loop (Backend.h).
class Desktop final : public Backend {
 public:
  Desktop(Window& w, Audio& audio, GlRenderer* gl)
      : w_(w), audio_(audio), gl_(gl), freq_(static_cast<double>(SDL_GetPerformanceFrequency())) {}

  bool fullscreen = false;
  bool quitStepDone = false;

  Pacing pacing() const override { return Pacing::Self; }
  double Now() override { return static_cast<double>(SDL_GetPerformanceCounter()) / freq_; }

  bool TakeInput() override {
    if (!PumpEvents(w_, quitStepDone) || g_signalled || g_closeRequested) return false;
    if (Screen::fullScreen() != fullscreen) {
      fullscreen = Screen::fullScreen();
      SDL_SetWindowFullscreen(w_.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      UpdateSizes(w_);
    }
    return true;
  }

  // A frame that changed nothing draws and presents nothing, unless the window lost its pixels.
  bool Draw(bool whole) override {
    if (gl_) {
      if (whole || w_.presentNeeded) gl_->Invalidate();
      w_.presentNeeded = false;
      if (!gl_->Render()) return false;
      SDL_GL_SwapWindow(w_.window);
      return true;
    }
    if (whole) renderer_.Invalidate();
    const bool drew = renderer_.Render(fb_);
    if (!drew && !w_.presentNeeded) return false;
    Present(w_, fb_, drew ? renderer_.damage() : std::vector<PixelRect>{});
    return true;
  }

  // The fade over the frame as it is: a fade of a still (or hidden) scene uploads nothing.
  void ShowFade(bool drew) override {
    if (drew) return;
    if (gl_) {
      if (gl_->Render()) SDL_GL_SwapWindow(w_.window);
    } else {
      Present(w_, fb_, {});
    }
  }

  void FeedAudio(double step, double) override { engine::desktop::FeedAudio(audio_, step); }
  void AfterFrame(const FrameReport&) override { g_lastFrame = &fb_; }

  void Next(double wait) override {
    if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
  }

 private:
  Window& w_;
  Audio& audio_;
  GlRenderer* gl_;
  double freq_;
  SoftwareRenderer renderer_;
  Framebuffer fb_;
};

}  // namespace

int Run(const Options& options) {
  // The backend's services, as the web backend sets up its own.
  if (!options.dataFolder.empty()) Files::SetDataFolder(options.dataFolder);
  if (!options.assetRoot.empty()) Assets::SetRoot(options.assetRoot);
  InstallCurlTransport();
  InstallSpawnUrlOpener();

  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // the engine maps the first touch itself
  if (options.mouseAsTouch) SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Warning(std::string("Cannot open a window: ") + SDL_GetError());
    return 1;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    Log::Warning(std::string("No audio (") + SDL_GetError() + "); the game plays on silently");

  Window w;
  w.mouseIsFinger = options.mouseAsTouch;
  const bool wantGl = options.renderer != "software";
  if (wantGl) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (wantGl ? SDL_WINDOW_OPENGL : 0);
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, flags);
  if (!w.window) {
    Log::Warning(std::string("Cannot open a window: ") + SDL_GetError());
    SDL_Quit();
    return 1;
  }
  std::unique_ptr<GlRenderer> gl;
  if (wantGl && OpenGl(w, gl)) {
    Log::Info(std::string("Renderer: gl (") + gl->deviceName() + ")");
  } else {
    // Asked for, the software renderer presents through SDL's own software path: the frame is
    // drawn on the processor anyway, and an accelerated presenter would load the GL driver (about
    // 60 MiB resident with Mesa) only to copy it. A GL that failed keeps the accelerated copy.
    const Uint32 first = wantGl ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE;
    // Else SDL backs the window's surface with an accelerated renderer of its own.
    if (!wantGl) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    w.renderer = SDL_CreateRenderer(w.window, -1, first);
    if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, first ^ (SDL_RENDERER_ACCELERATED | SDL_RENDERER_SOFTWARE));
    if (w.renderer) Log::Info("Renderer: software");
  }
  g_gl = gl.get();
  if (!w.renderer && !w.gl) {
    Log::Warning(std::string("Cannot draw into the window: ") + SDL_GetError());
    SDL_DestroyWindow(w.window);
    SDL_Quit();
    return 1;
  }
  SDL_SetWindowMinimumSize(w.window, 480, 270);
  UpdateSizes(w);
  Screen::set_fullScreen(options.fullscreen);
  SDL_StartTextInput();

  Audio audio;
  if (SDL_WasInit(SDL_INIT_AUDIO)) OpenAudio(audio);

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  if (options.start) options.start();

  Desktop desktop(w, audio, gl.get());
  desktop.fullscreen = options.fullscreen;
  FrameLoop loop(desktop, options.afterFrame);
  loop.Run();

  g_lastFrame = nullptr;
  g_gl = nullptr;
  if (!desktop.quitStepDone) Runtime::Get().Quit();
  if (audio.device) SDL_CloseAudioDevice(audio.device);
  if (w.texture) SDL_DestroyTexture(w.texture);
  gl.reset();
  if (w.gl) SDL_GL_DeleteContext(w.gl);
  if (w.renderer) SDL_DestroyRenderer(w.renderer);
  SDL_DestroyWindow(w.window);
  SDL_Quit();
  return 0;
}

}  // namespace engine::desktop
