// Backend: what a platform (platform/desktop, platform/web, platform/headless) supplies to the
// one frame loop (FrameLoop.h) that runs the game on all of them. The loop decides what happens
// in a frame and in which order; a backend only does the steps that differ by platform. Nothing
// here is called by game code. Every step has an empty default, so `Backend` itself is the empty
// platform: frames that take no input, draw nothing and play nothing (tests start from it).
//
// Start-up, before the first frame (each backend's Run; not part of the loop):
//   - set the data folder (Files::SetDataFolder) and the asset root (Assets::SetRoot) when the
//     program gave them, and install the platform's services: the HTTP transport
//     (InstallHttpTransport: libcurl natively, fetch in the browser) and the link opener (OpenUrl);
//   - choose who draws: the GPU renderer (gl/GlRenderer.h) where the platform gives it a context,
//     else the software renderer (SoftwareRenderer.h); the log says which ("Renderer: ...");
//   - set the Screen size (and dpi) from the real surface, then run the program's start callback
//     once (its scene build list and first scene: a scene load is carried out by the first frame).
//
// Each frame, FrameLoop::Tick (the backend's step in brackets):
//   0. (Now) the time; a Display backend's frame that comes sooner than Application::
//      targetFrameRate wants is let go (Next(0)), with 3 ms of slack for timer jitter;
//   1. (TakeInput) input since the last frame goes to InputFeed in the order it came, in
//      framebuffer pixels with y up, after Screen follows a surface that changed size; false ends
//      the loop (the window closed) before any more of the frame;
//   2. Runtime::Frame(real seconds since the last frame; 0 for the first) runs the game, then the
//      program's afterFrame hook;
//   3. (Draw) the frame is drawn when anything visible changed and presented; not at all while
//      the surface cannot be seen (Covered: the page covers the canvas) or the screen's fade
//      (ScreenFade.h) hides everything (level 255): the frames built meanwhile are drawn with
//      everything that changed since the last one drawn, and the first one after a cover whole;
//      (ShowFade) when the fade changed, the backend lays it over the screen where that costs
//      least (a blended rectangle, a last quad, the page's compositor);
//      steps 2 and 3 run inside Guard("A frame", ..., once) (Guard.h): a failing frame is logged
//      once and the loop goes on;
//   4. (FeedAudio) the mixer is pulled through an AudioPacer (AudioPacer.h): topped up to the
//      device's lead while sound plays, in real time while none can (no device, no gesture yet,
//      hidden), so voices end on time either way;
//   5. (AfterFrame) the backend's own business with what the frame did (saving the data folder,
//      full screen, measurements);
//   6. (Next) the next frame. Pacing::Display: the display calls every frame (asked for with
//      Next(0)); a still screen rests (RestPacer.h: after half a second without a drawn frame,
//      nothing Busy, a frame every quarter second on a timer, Next(wait), whose frame is
//      Tick(true)), and FrameLoop::Wake at the first input brings the display's frames back.
//      Pacing::Self: presenting does not wait for the display, so Next(wait) sleeps until the
//      frame is due (targetFrameRate, 60 a second without one). Pacing::Stepped: the caller runs
//      each frame with its own step (FrameLoop::Step: the headless World's virtual clock).
//
// Transfers: an HttpTransport keeps its open transfers in a TransferList (TransferList.h), which
// does the quiet Cancel, the CancelAll that finishes each with "Request aborted", and frees each
// transfer's platform side exactly once; Poll runs once per frame (the Runtime calls it).
//
// Leaving: closing the window, SIGINT/SIGTERM, the app or page going to the background run the
// quit step (Runtime::Quit: the game saves) once per departure, and the data folder is made
// durable (the web backend syncs IndexedDB at once).
//
// The headless World (headless/World.h) is the backend for tests and tools: the empty platform,
// stepped on a virtual clock, with scripted input, a captured audio device (AudioCapture.h pulls
// the mixer inside the frame), the curl transport natively, and a pinned seed source (Random.h),
// so its runs repeat.
#pragma once

namespace engine {

enum class Pacing { Display, Self, Stepped };

// What a frame did, for AfterFrame. Times are Now()'s.
struct FrameReport {
  double step = 0;       // the real step the game ran with
  bool onTimer = false;  // run by the rest's timer (Tick(true))
  bool drew = false;     // Draw drew
  bool faded = false;    // the screen's fade changed
  double wait = 0;       // what Next is given
  double began = 0, gameDone = 0, drawDone = 0, audioDone = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual Pacing pacing() const { return Pacing::Stepped; }
  // Seconds on a steady clock.
  virtual double Now() { return 0; }
  virtual bool TakeInput() { return true; }
  virtual bool Covered() { return false; }
  // `whole`: draw everything (the picture was covered). True when it drew.
  virtual bool Draw(bool /*whole*/) { return false; }
  // `drew`: this frame's Draw presented the new fade already.
  virtual void ShowFade(bool /*drew*/) {}
  // Something holds the display's frames (a finger or button down, a tween, the page hidden).
  virtual bool Busy() { return false; }
  // `wait`: how long until the next frame, as far as is known (0: the display's next).
  virtual void FeedAudio(double /*step*/, double /*wait*/) {}
  virtual void AfterFrame(const FrameReport&) {}
  virtual void Next(double /*wait*/) {}
};

}  // namespace engine
