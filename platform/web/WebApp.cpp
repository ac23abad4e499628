#include "platform/web/WebApp.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/AudioPacer.h"
#include "platform/Backend.h"
#include "platform/Files.h"
#include "platform/FrameLoop.h"
#include "platform/Framebuffer.h"
#include "platform/Guard.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Mixer.h"
#include "platform/ReducedMotion.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "platform/ScreenFade.h"
#include "platform/SoftwareRenderer.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "platform/gl/GlRenderer.h"
#include "platform/web/FetchTransport.h"
#include "platform/web/WebAudioDecode.h"
#include "platform/web/WebImageDecode.h"
#include "platform/web/WebOpenUrl.h"
#include "platform/web/WebPickFile.h"

// The page side (WebApp.js, linked as a JavaScript library): canvas, Web Audio, the IndexedDB
// data folder, page parameters and full screen.
extern "C" {
void jigsaw_canvas_rect(const char* selector, double* out);
int jigsaw_present(const char* selector, const void* pixels, int w, int h, int wantWebgl, int x0, int y0, int x1,
                   int y1);
void jigsaw_audio_unlock();
double jigsaw_audio_ahead();
int jigsaw_audio_queue(const float* samples, int frames);
void jigsaw_audio_overlay(const float* samples, int frames);
void jigsaw_audio_hidden(int hidden);
void jigsaw_mount_data(const char* folder);
void jigsaw_sync_data(const char* folder, const char* mergedByKey);
int jigsaw_sync_busy();
double jigsaw_assets_arrived();
void jigsaw_watch_pagehide();
void jigsaw_first_frame();
char* jigsaw_page_parameter(const char* name);
char* jigsaw_webgl_device();
void jigsaw_request_fullscreen(int on);
void jigsaw_screen_fade(const char* selector, int r, int g, int b, int level);
int jigsaw_canvas_covered();
void jigsaw_mirror(const char* selector, const char* description);
}

// The page's reduced-motion preference (the system's, as the browser passes it on).
EM_JS(int, jigsaw_prefers_reduced_motion, (), {
  return typeof matchMedia == 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
});

namespace engine::web {

namespace {

struct State {
  Options options;
  bool running = false;
  // Start-up: the game starts once the data folder is loaded and the first sounds and pictures
  // are decoded.
  bool dataReady = false, dataLoaded = false, soundsReady = false, picturesReady = false;
  SoftwareRenderer renderer;
  Framebuffer fb;
  std::unique_ptr<GlRenderer> gl;  // drawing the frames, when a WebGL context could be had
  std::vector<std::function<void()>> startSteps;  // the start's, BeforeFirstFrame's: still to run
  bool budgetSet = false;          // SetMaxPixels was called: its budget holds for the GPU too
  // Canvas geometry, as of the last frame.
  double left = 0, top = 0, cssW = 0, cssH = 0;
  float ratio = 1;
  // Adaptive resolution: the ratio's ceiling (1 = the device ratio within maxPixels), and the
  // frame costs since the last adjustment.
  double adaptScale = 1;
  std::vector<double> recent;
  // The frames: exactly one of a display frame (requestAnimationFrame) or the rest's timer is
  // asked for at a time, once they run.
  std::unique_ptr<FrameLoop> loop;
  bool restTimerSet = false;
  long restTimer = 0;
  bool wokeFromRest = false;  // the next frame is the first after input ended a rest
  std::function<void(int)> mirrorPress;
  bool hidden = false;
  // Page hidden: the quit step ran for this hide.
  bool quitForHide = false;
  // Data folder sync.
  bool dirty = false;
  double dirtyAt = 0;     // the last write
  double dirtySince = 0;  // the first write not yet saved
  // Sound.
  AudioPacer audio;
  // Pointer events since the last frame, in viewport CSS pixels: they reach InputFeed at the
  // start of the next frame, converted with that frame's framebuffer size (the size may change
  // between an event and the frame, and a point converted early would land off by the change).
  std::vector<std::function<void()>> pending;
  // Pointers held down, as of the events fed so far (CSS pixels), for when the size changes.
  std::map<int, std::pair<double, double>> fingers;
  int mouseButtons = 0;  // bit per engine button
  bool mouseSeen = false;
  double mouseX = 0, mouseY = 0;
  bool fullScreen = false;
  double renderMs = 0;  // this frame's drawing, without presenting
  Stats stats;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

void StartWhenReady();

namespace {



// Viewport CSS pixels to framebuffer pixels, y up.
void ToScreen(double clientX, double clientY, float& x, float& y) {
  State& s = S();
  // The size this frame runs at (Screen), not the framebuffer's, which follows only when drawn.
  double w = Screen::width(), h = Screen::height();
  double kx = s.cssW > 0 ? w / s.cssW : 1, ky = s.cssH > 0 ? h / s.cssH : 1;
  x = static_cast<float>((clientX - s.left) * kx);
  y = static_cast<float>(h - (clientY - s.top) * ky);
}

// True when the framebuffer's size changed.
bool UpdateCanvasSize() {
  State& s = S();
  double r[5];
  jigsaw_canvas_rect(s.options.canvas.c_str(), r);
  s.left = r[0];
  s.top = r[1];
  s.cssW = r[2];
  s.cssH = r[3];
  double ratio = r[4] > 0 ? r[4] : 1;
  double area = s.cssW * s.cssH;
  // The GPU draws the full device pixel ratio; the budget and the adapting are the CPU's.
  if ((!s.gl || s.budgetSet) && s.options.maxPixels > 0 && area * ratio * ratio > s.options.maxPixels && area > 0)
    ratio = std::sqrt(s.options.maxPixels / area);
  if (!s.gl && s.options.adaptive)
    ratio = std::max<double>(ratio * s.adaptScale, std::min<double>(ratio, s.options.minPixelRatio));
  int w = std::max(1, static_cast<int>(std::lround(s.cssW * ratio)));
  int h = std::max(1, static_cast<int>(std::lround(s.cssH * ratio)));
  s.ratio = static_cast<float>(ratio);
  bool changed = w != Screen::width() || h != Screen::height();
  if (changed) Screen::Set(w, h, 96.0f * s.ratio);
  if (changed && s.gl) emscripten_set_canvas_element_size(s.options.canvas.c_str(), w, h);
  s.stats.width = w;
  s.stats.height = h;
  s.stats.pixelRatio = s.ratio;
  return changed;
}

// After a size change, pointers held down still sit where the old size put them (in framebuffer
// pixels): they are moved to where they are in the new one.
void Reanchor() {
  State& s = S();
  for (const auto& [id, p] : s.fingers) {
    float x, y;
    ToScreen(p.first, p.second, x, y);
    InputFeed::TouchMove(id, x, y);
  }
  if (s.mouseSeen) {
    float x, y;
    ToScreen(s.mouseX, s.mouseY, x, y);
    InputFeed::MouseMove(x, y);
  }
}

// Every half second of frames: a median over budget lowers the resolution so the next frames
// fit (pixels, and so the cost, go with the square of the ratio); a median well under budget
// raises it a step, but only when the larger frame is predicted to fit too, so it does not swing.
void Adapt(double frameMs) {
  State& s = S();
  if (!s.options.adaptive) return;
  s.recent.push_back(frameMs);
  if (s.recent.size() < 30) return;
  // Never while a finger or button is down: the picture would jump under it.
  if (!s.fingers.empty() || s.mouseButtons != 0) return;
  std::vector<double> sorted = s.recent;
  s.recent.clear();
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  // The budget is for a 60 fps display frame; a game paced slower may spend proportionally more.
  int fps = Application::targetFrameRate();
  fps = fps > 0 ? std::min(fps, 60) : 60;
  double median = sorted[sorted.size() / 2], budget = s.options.frameBudgetMs * 60.0 / fps;
  if (median <= 0) return;
  double scale = s.adaptScale;
  if (median > budget) scale *= std::sqrt(budget / median) * 0.95;
  else if (median < 0.6 * budget && scale < 1 && median * 1.21 < 0.85 * budget) scale *= 1.1;
  s.adaptScale = std::clamp(scale, 0.1, 1.0);
}

void SyncNow() {
  State& s = S();
  s.dirty = false;
  ++s.stats.syncs;
  std::string byKey;
  for (const std::string& path : Files::mergedByKey()) byKey += path + "\n";
  jigsaw_sync_data(s.options.dataFolder.c_str(), byKey.c_str());
}

void Wake();

void PageHidden() {
  State& s = S();
  if (!s.running) return;
  // No frames while hidden: the rest's timer would run them; the display's frames wait.
  s.hidden = true;
  Wake();
  if (!s.quitForHide) {
    s.quitForHide = true;
    Runtime::Get().Quit();
  }
  jigsaw_audio_hidden(1);
  // Whatever the quit step wrote, and anything still waiting for its delay, is saved now: the
  // page may not get another chance.
  SyncNow();
}

void PageShown() {
  State& s = S();
  s.quitForHide = false;
  s.loop->ForgetLastFrame();  // the time away is no frame step
  s.hidden = false;
  Wake();
  jigsaw_audio_hidden(0);
}

// `wait`: how long until the next frame, as far as is known (the last step, or the rest's wait).
void FeedAudio(double step, double wait) {
  State& s = S();
  double ahead = jigsaw_audio_ahead();
  s.stats.audioAheadMs = ahead;
  if (ahead < 0) {
    // No sound yet (no gesture, or no Web Audio): voices still move on in real time.
    s.audio.RealTime(step);
    return;
  }
  // The queue reaches further than the usual lead after a rest: sounds started now play over it
  // after the usual lead instead of at its end.
  double usual = s.options.audioLeadMs;
  if (Mixer::Get().hasNew()) {
    ++s.stats.newSounds;
    s.stats.newSoundLeadMs = ahead;  // mixed at the queue's end
  }
  if (ahead > usual + 5 && Mixer::Get().hasNew()) {
    const std::vector<float>& fresh = s.audio.Fresh(static_cast<int>((ahead - usual) * Mixer::sampleRate / 1000.0));
    if (!fresh.empty()) jigsaw_audio_overlay(fresh.data(), s.audio.frames());
    s.stats.newSoundLeadMs = ahead - s.audio.frames() * 1000.0 / Mixer::sampleRate;
  }
  // A long stall is no reason to queue seconds ahead: at most 2.5 of the clock's largest steps.
  double interval = std::min(std::max(step, wait), static_cast<double>(Time::maximumDeltaTime));
  double want = std::max(s.options.audioLeadMs, 2.5 * interval * 1000.0);
  const std::vector<float>& out = s.audio.TopUp(static_cast<int>((want - ahead) * Mixer::sampleRate / 1000.0));
  if (!out.empty()) s.stats.audioUnderruns += jigsaw_audio_queue(out.data(), s.audio.frames());
}

void Record(double total, double game, double render, double present, double audio) {
  Stats& st = S().stats;
  if (static_cast<int>(st.frameMs.size()) >= kStatFrames) st.frameMs.erase(st.frameMs.begin());
  st.frameMs.push_back(static_cast<float>(total));
  st.lastGameMs = game;
  st.lastRenderMs = render;
  st.lastPresentMs = present;
  st.lastAudioMs = audio;
  ++st.frames;
}

EM_BOOL OnDisplayFrame(double, void*) {
  S().loop->Tick();
  return EM_FALSE;
}

void OnRestTimer(void*) {
  S().restTimerSet = false;
  S().loop->Tick(true);
}

// Asks for the next frame: the display's next one, or the rest's timer after `wait` seconds.
void Next(double wait) {
  State& s = S();
  s.stats.resting = wait > 0;
  if (wait > 0) {
    s.restTimer = emscripten_set_timeout(OnRestTimer, wait * 1000.0, nullptr);
    s.restTimerSet = true;
  } else {
    emscripten_request_animation_frame(OnDisplayFrame, nullptr);
  }
}

// The start's steps, one per task, then the frames.
void RunStartSteps(void*) {
  State& s = S();
  if (s.startSteps.empty()) {
    Next(0);
    return;
  }
  std::function<void()> step = std::move(s.startSteps.front());
  s.startSteps.erase(s.startSteps.begin());
  Guard("A start-up step", step);
  emscripten_async_call(RunStartSteps, nullptr, 0);
}

// Input, a resize or the page showing: the frames run on the display's frames again from the
// next one, which takes the input as it would have without the rest.
void Wake() {
  State& s = S();
  if (s.loop) s.loop->Wake();
  if (!s.restTimerSet) return;
  emscripten_clear_timeout(s.restTimer);
  s.restTimerSet = false;
  s.wokeFromRest = true;
  ++s.stats.wakes;
  Next(0);
}

// The browser's steps of the frame loop (Backend.h).
class Page final : public Backend {
 public:
  Pacing pacing() const override { return Pacing::Display; }
  double Now() override { return emscripten_get_now() / 1000.0; }

  bool TakeInput() override {
    State& s = S();
    if (UpdateCanvasSize()) Reanchor();
    std::vector<std::function<void()>> events;
    events.swap(s.pending);
    for (auto& feed : events) feed();
    return true;
  }

  // Upright, the page asks for the device to be turned over the canvas.
  bool Covered() override { return jigsaw_canvas_covered() != 0; }

  bool Draw(bool whole) override {
    State& s = S();
    if (whole) {
      s.renderer.Invalidate();
      if (s.gl) s.gl->Invalidate();
    }
    const double t0 = emscripten_get_now();
    const bool drew = s.gl ? s.gl->Render() : s.renderer.Render(s.fb);
    s.renderMs = emscripten_get_now() - t0;
    if (drew && !s.gl) {
      PixelRect box;
      for (const PixelRect& r : s.renderer.damage()) box = Union(box, r);
      int how = jigsaw_present(s.options.canvas.c_str(), s.fb.data(), s.fb.width(), s.fb.height(),
                               s.options.present == Present::WebGL ? 1 : 0, box.x0, box.y0, box.x1, box.y1);
      s.stats.webgl = how == 2;
    }
    if (drew) ++s.stats.drawnFrames;
    return drew;
  }

  // The page lays the screen's fade over the canvas: fading a still frame draws nothing.
  void ShowFade(bool) override {
    const Rgba8 c = ScreenFade::colour();
    jigsaw_screen_fade(S().options.canvas.c_str(), c.r, c.g, c.b, ScreenFade::level());
  }

  // Held fingers and buttons and running tweens keep the display's frames (a hold may be timed),
  // and so does the later asset package while it arrives (the splash goes on the moment it is
  // in); a hidden page gets no display frames, and its frames must not go on on the timer.
  bool Busy() override {
    const State& s = S();
    return s.hidden || !s.fingers.empty() || s.mouseButtons != 0 || Tween::activeCount() > 0 || Assets::arrived() < 1;
  }

  void FeedAudio(double step, double wait) override { web::FeedAudio(step, wait); }

  void AfterFrame(const FrameReport& r) override {
    State& s = S();
    if (Screen::fullScreen() != s.fullScreen) {
      s.fullScreen = Screen::fullScreen();
      jigsaw_request_fullscreen(s.fullScreen ? 1 : 0);
    }
    // A quiet moment after writes, or at the latest a few delays after the first unsaved one (a
    // game that writes every frame is saved too).
    const double now = r.began * 1000.0;
    if (s.dirty && (now - s.dirtyAt >= s.options.syncDelayMs || now - s.dirtySince >= 8 * s.options.syncDelayMs)) SyncNow();
    s.stats.syncPending = s.dirty || jigsaw_sync_busy();

    const double total = (r.audioDone - r.began) * 1000.0, draw = (r.drawDone - r.gameDone) * 1000.0;
    Record(total, (r.gameDone - r.began) * 1000.0, s.renderMs, std::max(0.0, draw - s.renderMs),
           (r.audioDone - r.drawDone) * 1000.0);
    s.renderMs = 0;
    if (r.onTimer) ++s.stats.restFrames;
    if (s.wokeFromRest) {
      s.wokeFromRest = false;
      s.stats.wakeFrame = s.stats.frames;
      s.stats.wakeFrameDrew = r.drew;
    }
    Adapt(total);
    if (s.stats.firstFrameAtMs < 0) {
      s.stats.firstFrameAtMs = emscripten_get_now();
      jigsaw_first_frame();
    }
  }

  void Next(double wait) override { web::Next(wait); }
};

// ---- input ----

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
  State& s = S();
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    double cx = static_cast<double>(t.clientX), cy = static_cast<double>(t.clientY);
    int id = static_cast<int>(t.identifier & 0x7fffffff);
    s.pending.push_back([type, cx, cy, id] {
      State& st = S();
      float x, y;
      ToScreen(cx, cy, x, y);
      switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART: InputFeed::TouchDown(id, x, y); break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE: InputFeed::TouchMove(id, x, y); break;
        case EMSCRIPTEN_EVENT_TOUCHEND: InputFeed::TouchUp(id, x, y); break;
        default: InputFeed::TouchCancel(id); break;
      }
      if (type == EMSCRIPTEN_EVENT_TOUCHSTART || type == EMSCRIPTEN_EVENT_TOUCHMOVE) st.fingers[id] = {cx, cy};
      else st.fingers.erase(id);
    });
  }
  if (type == EMSCRIPTEN_EVENT_TOUCHSTART || type == EMSCRIPTEN_EVENT_TOUCHEND) jigsaw_audio_unlock();
  Wake();
  // Taken: no scrolling, zooming or pull-to-refresh, and no mouse events made up from the touch.
  return EM_TRUE;
}

int ButtonOf(unsigned short b) {
  switch (b) {
    case 0: return 0;  // left
    case 2: return 1;  // right
    case 1: return 2;  // middle
    default: return -1;
  }
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  double cx = static_cast<double>(e->clientX), cy = static_cast<double>(e->clientY);
  int b = type == EMSCRIPTEN_EVENT_MOUSEMOVE ? -1 : ButtonOf(e->button);
  bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
  S().pending.push_back([cx, cy, b, down] {
    State& st = S();
    float x, y;
    ToScreen(cx, cy, x, y);
    InputFeed::MouseMove(x, y);
    st.mouseSeen = true;
    st.mouseX = cx;
    st.mouseY = cy;
    if (b >= 0) {
      InputFeed::MouseButton(b, down);
      if (down) st.mouseButtons |= 1 << b;
      else st.mouseButtons &= ~(1 << b);
    }
  });
  if (down) jigsaw_audio_unlock();
  Wake();
  return down ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void*) {
  double perStep = e->deltaMode == DOM_DELTA_PIXEL ? 100.0 : e->deltaMode == DOM_DELTA_LINE ? 3.0 : 1.0;
  float steps = static_cast<float>(-e->deltaY / perStep);
  S().pending.push_back([steps] { InputFeed::Scroll(steps); });
  Wake();
  return EM_TRUE;
}

bool KeyOf(const char* key, KeyCode& out) {
  struct Pair {
    const char* name;
    KeyCode code;
  } pairs[] = {{"Escape", KeyCode::Escape},    {"Esc", KeyCode::Escape},         {" ", KeyCode::Space},
               {"Enter", KeyCode::Return},     {"Backspace", KeyCode::Backspace}, {"F11", KeyCode::F11},
               {"ArrowLeft", KeyCode::LeftArrow}, {"ArrowRight", KeyCode::RightArrow},
               {"ArrowUp", KeyCode::UpArrow},  {"ArrowDown", KeyCode::DownArrow}, {"Tab", KeyCode::Tab}};
  for (const Pair& p : pairs)
    if (std::strcmp(key, p.name) == 0) {
      out = p.code;
      return true;
    }
  return false;
}

// One UTF-8 character: what a key press types (named keys like "Shift" are longer words).
bool IsOneCharacter(const char* key) {
  size_t n = std::strlen(key);
  if (n == 0 || n > 4) return false;
  auto c = static_cast<unsigned char>(key[0]);
  size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
  return len == n && c >= 0x20;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
  bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  if (down) jigsaw_audio_unlock();
  Wake();
  const bool chord = e->ctrlKey || e->metaKey || e->altKey;  // the browser's own shortcuts
  bool taken = false;
  KeyCode k;
  if (KeyOf(e->key, k)) {
    if (!e->repeat) S().pending.push_back([k, down] { InputFeed::Key(k, down); });
    // The game's keys (held ones too): no scrolling, no focus leaving the canvas, no going back.
    // The browser keeps F11 (its own full screen) and Escape (leaving it).
    taken = !chord && k != KeyCode::F11 && k != KeyCode::Escape;
  }
  if (down && !chord && IsOneCharacter(e->key)) {
    std::string text = e->key;
    S().pending.push_back([text] { InputFeed::Text(text); });
    taken = true;
  }
  return taken ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (e->hidden) PageHidden();
  else PageShown();
  return EM_FALSE;
}

EM_BOOL OnFullscreen(int, const EmscriptenFullscreenChangeEvent* e, void*) {
  S().fullScreen = e->isFullscreen;
  Screen::set_fullScreen(e->isFullscreen);
  Wake();
  return EM_FALSE;
}

// The canvas may change size: the next frame follows at once, not after the rest.
EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
  Wake();
  return EM_FALSE;
}

void RegisterInput() {
  const char* canvas = S().options.canvas.c_str();
  emscripten_set_touchstart_callback(canvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_touchmove_callback(canvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_touchend_callback(canvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_touchcancel_callback(canvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_mousedown_callback(canvas, nullptr, EM_FALSE, OnMouse);
  // Moves and releases anywhere: a drag that leaves the canvas still ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnMouse);
  emscripten_set_wheel_callback(canvas, nullptr, EM_FALSE, OnWheel);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
  emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, OnFullscreen);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResize);
  jigsaw_watch_pagehide();
}

}  // namespace

void Run(Options options) {
  State& s = S();
  if (s.running) return;
  s.options = std::move(options);
  static Page page;
  s.loop = std::make_unique<FrameLoop>(page, s.options.afterFrame);
  s.loop->rest().quietSeconds = s.options.quietMs / 1000.0;
  s.loop->rest().restSeconds = s.options.restMs / 1000.0;
  // Side by side: the browser decodes the sounds and pictures while the data folder loads.
  DecodeAssetAudio(s.options.assetRoot, [] {
    S().soundsReady = true;
    StartWhenReady();
  });
  DecodeAssetImages(s.options.assetRoot, 0, [] {
    S().picturesReady = true;
    StartWhenReady();
  });
  jigsaw_mount_data(s.options.dataFolder.c_str());
}

void SetMaxPixels(int maxPixels) {
  S().options.maxPixels = maxPixels;
  S().budgetSet = true;
}

RendererComparison CompareRenderers() {
  State& s = S();
  RendererComparison out;
  if (!s.gl) return out;
  out.gpu = true;
  static Framebuffer gpu, cpu;
  // Within this task the drawing buffer still holds what was just drawn.
  s.gl->Invalidate();
  s.gl->Render();
  s.gl->ReadPixels(gpu);
  SoftwareRenderer reference;  // without the screen's fade, which the page lays over both
  reference.Render(cpu);
  out.difference = Compare(cpu, gpu);
  return out;
}

// Why WebGL counts as no GPU for Renderer::Auto, or "" when it is a real one: no context without a
// major performance caveat, or a device that draws on the CPU (a browser may not flag its own
// emulation: headless Chromium's SwiftShader, Mesa's llvmpipe).
std::string NoGpuReason() {
  char* probed = jigsaw_webgl_device();
  if (!probed) return "no WebGL context without a major performance caveat";
  std::string device(probed);
  std::free(probed);
  std::string lower = device;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* cpu : {"swiftshader", "llvmpipe", "softpipe", "software", "basic render"})
    if (lower.find(cpu) != std::string::npos) return "WebGL draws on the CPU: " + device;
  return {};
}

// A WebGL context on the canvas and the GPU renderer in it, or the software renderer; the log says
// which draws.
void ChooseRenderer() {
  State& s = S();
  if (s.options.renderer == Renderer::Auto) {
    std::string why = NoGpuReason();
    if (!why.empty()) {
      Log::Info("Renderer: software (" + why + ")");
      return;
    }
  }
  if (s.options.renderer != Renderer::Software) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.failIfMajorPerformanceCaveat = s.options.renderer == Renderer::Auto ? EM_TRUE : EM_FALSE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(s.options.canvas.c_str(), &attrs);
    if (ctx > 0 && emscripten_webgl_make_context_current(ctx) == EMSCRIPTEN_RESULT_SUCCESS) {
      auto gl = std::make_unique<GlRenderer>();
      gl->drawsFade = false;  // the page fades the canvas
      if (gl->Init()) {
        s.gl = std::move(gl);
        s.stats.webgl = true;
        s.stats.gpu = true;
        Log::Info(std::string("Renderer: gl (") + s.gl->deviceName() + ")");
        return;
      }
    }
    // A context made but refused by the renderer still holds the canvas: the software frames go
    // through it.
    if (ctx > 0) s.options.present = Present::WebGL;
    Log::Info("No WebGL context: drawing on the CPU");
  }
  Log::Info("Renderer: software");
}

std::string PageParameter(const std::string& name, bool* found) {
  char* v = jigsaw_page_parameter(name.c_str());
  if (found) *found = v != nullptr;
  if (!v) return {};
  std::string out(v);
  std::free(v);
  return out;
}

Vector2 ScreenToPage(Vector2 screen) {
  const State& s = S();
  double w = Screen::width(), h = Screen::height();
  double kx = w > 0 ? s.cssW / w : 1, ky = h > 0 ? s.cssH / h : 1;
  return {static_cast<float>(s.left + screen.x * kx), static_cast<float>(s.top + (h - screen.y) * ky)};
}

const Stats& stats() { return S().stats; }

void ShowMirror(const std::string& description, std::function<void(int)> press) {
  S().mirrorPress = std::move(press);
  jigsaw_mirror(S().options.canvas.c_str(), description.c_str());
}

}  // namespace engine::web

using namespace engine;

// Called by the page once the data folder is loaded (or could not be).
extern "C" EMSCRIPTEN_KEEPALIVE void jigsaw_web_data_ready(int loaded) {
  web::State& s = web::S();
  s.dataReady = true;
  s.dataLoaded = loaded != 0;
  web::StartWhenReady();
}

// The game starts.
void engine::web::StartWhenReady() {
  web::State& s = web::S();
  if (s.running || !s.dataReady || !s.soundsReady || !s.picturesReady) return;
  s.running = true;
  bool loaded = s.dataLoaded;
  if (!loaded) Log::Warning("Playing without a kept data folder: progress lasts until the page closes");
  Files::SetDataFolder(s.options.dataFolder);
  Files::SetSyncHook([] {
    web::State& st = web::S();
    double now = emscripten_get_now();
    if (!st.dirty) st.dirtySince = now;
    st.dirty = true;
    st.dirtyAt = now;
  });
  Assets::SetRoot(s.options.assetRoot);
  Assets::SetArrivalProbe([] { return web::LaterAssetsArrived(static_cast<float>(jigsaw_assets_arrived())); });
  InstallFetchTransport();
  InstallWebUrlOpener();
  SetDevicePrefersReducedMotion(jigsaw_prefers_reduced_motion() != 0);
  InstallWebFilePicker();
  web::RegisterInput();
  // The renderer's set-up (a WebGL context made to ask what draws it), the game's own start and
  // the steps it adds (BeforeFirstFrame) each run in a task of their own: together they would
  // hold a phone's page up for one long task.
  s.startSteps.push_back(web::ChooseRenderer);
  s.startSteps.push_back([] {
    web::UpdateCanvasSize();
    if (web::S().options.start) web::S().options.start();
  });
  emscripten_async_call(web::RunStartSteps, nullptr, 0);
}

void engine::web::BeforeFirstFrame(std::function<void()> step) {
  if (step) S().startSteps.push_back(std::move(step));
}

extern "C" EMSCRIPTEN_KEEPALIVE void jigsaw_web_page_hidden() { web::PageHidden(); }

// A mirrored control activated on the page: it acts at once, between frames.
extern "C" EMSCRIPTEN_KEEPALIVE void jigsaw_web_mirror_press(int index) {
  web::Wake();
  if (web::S().mirrorPress) Guard("A press on the page's mirror", [index] { web::S().mirrorPress(index); });
}
