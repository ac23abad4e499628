// WebApp: the browser backend (Emscripten). Draws the engine's frames into a canvas of the page,
// feeds it touch, mouse and keys, plays the mixer through Web Audio, keeps the data folder in the
// browser's IndexedDB and fetches with the browser.
//
//   int main() {
//     engine::web::Options options;
//     options.start = [] { /* set the build list, load the first scene */ };
//     engine::web::Run(options);   // returns at once: the browser calls the frames from now on
//   }
//
// Start-up, Run(options):
//   1. the data folder `dataFolder` (default "/data") is mounted on IndexedDB and its stored files
//      are loaded, while the browser decodes the sounds and JPEG pictures already under
//      `assetRoot` (WebAudioDecode.h, WebImageDecode.h); meanwhile nothing runs. The asset root
//      becomes `assetRoot` ("/assets", the package the page preloads), the fetch transport is
//      installed as the web transport, and OpenUrl opens new tabs;
//   2. in the next task the renderer is chosen; in the one after, options.start() runs once
//      (scene build list, first scene), then each step it added with BeforeFirstFrame in a task
//      of its own, then the frames begin;
//   3. after the first frame is on the canvas, the page's Module.onFirstFrame() is called (the
//      page takes its loading screen away).
//
// Each frame of the one frame loop (FrameLoop.h; the contract is platform/Backend.h), with the
// browser's steps (Pacing::Display: requestAnimationFrame, paced down to
// Application::targetFrameRate when that is lower than the display's rate; a still screen rests,
// see below):
//   1. the canvas's size is checked: its backing store is its CSS size × a pixel ratio, at most
//      the device pixel ratio and lowered until the framebuffer holds at most `maxPixels` pixels
//      (the browser scales the picture up to the CSS size). With `adaptive` on, the ratio also
//      follows the frame's cost: when the median frame of the last half second took longer than
//      `frameBudgetMs` (scaled to the target frame rate), the ratio drops to fit (not below `minPixelRatio`), and it climbs back
//      when frames are cheap again; it never changes while a finger or button is down. Screen reports the
//      framebuffer size, and 96 × the ratio as its dpi. Fingers held through a size change are
//      moved to their place in the new size;
//   2. input that arrived since the last frame (touches with several fingers, the mouse, the
//      engine's keys: arrows, Tab, Enter, Space, Backspace, Escape, F11; typed text, the wheel;
//      the page neither scrolls nor moves focus on any but Escape and F11, the browser's own) goes to InputFeed in the order it came, in
//      this frame's framebuffer pixels with y up; then Runtime::Frame(real step) runs the game;
//   3. when anything visible changed, the frame is drawn: by the GPU renderer into the canvas's
//      WebGL context, or by the software renderer into the framebuffer, whose changed rows are
//      put on the canvas (putImageData, or a WebGL texture when `present` is Present::WebGL and
//      the browser has WebGL); a frame without a change draws and presents nothing, and so does
//      every frame while the page covers the canvas (Module.canvasCovered() true: upright, the
//      page asks for the device to be turned) or the screen's fade hides it all, the first frame
//      after it whole. The screen's fade
//      (ScreenFade.h) is the page's: the canvas's CSS opacity over a page of the fade's colour,
//      so a fade draws nothing (it counts as a change for resting);
//   4. the mixer's output tops up the queued Web Audio buffers to `audioLeadMs` ahead of the
//      audio clock (or 2.5 frame waits, when longer). Browsers start sound only after a gesture:
//      the AudioContext is created and resumed on the first touch, click or key press. Before
//      that (and with no Web Audio at all) the mixer is pulled in real time and the sound
//      discarded, so voices end on time. When the queue reaches further than `audioLeadMs` (after
//      a rest), sounds started in this frame play over it `audioLeadMs` from now (AudioPacer's
//      Fresh), not at its end;
//   5. a data folder written to since the last sync (Files' sync hook) is saved to IndexedDB once
//      `syncDelayMs` have passed without another write, or 8 × `syncDelayMs` after the first
//      unsaved write at the latest (one sync at a time).
// Resting (RestPacer.h): once no frame has drawn for `quietMs`, no finger or button is down, no
// tween runs and the later asset package is in, the backend stops asking for the display's
// frames and runs a frame every `restMs` on a timer instead (music is then queued 2.5 rests
// ahead, in one buffer a rest): the browser's frame loop, compositor and audio feeding sleep, and
// game time, routines and timers go on in coarser steps. Any input (touch, mouse, wheel, key), a
// window resize, a full-screen change or the page showing again asks for the display's next
// frame at once, and that frame takes the input as it would have without the rest; so does a
// frame that draws.
// When the page is hidden (another tab, the phone's home button, the tab closing: visibilitychange
// and pagehide), the quit step runs (Runtime::Quit: the game saves) and the data folder is synced
// at once; sound is suspended until the page shows again. A phone does not say whether a hidden
// page comes back, so the quit step runs at every hide, and the game plays on when it shows.
//
// Main thread only: every callback here runs between frames on the browser's main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Framebuffer.h"
#include "platform/Math.h"

namespace engine::web {

enum class Present { Canvas2D, WebGL };
// Auto: the GPU renderer where the browser gives a WebGL context without a major performance
// caveat on a device that is not a CPU emulation of a GPU (SwiftShader, llvmpipe: drawing through
// one costs the main thread more than the software renderer does), else the software renderer. Gl: the GPU
// renderer wherever any WebGL context can be had.
enum class Renderer { Software, Gl, Auto };

struct Options {
  std::string canvas = "#canvas";  // CSS selector of the page's canvas
  std::string dataFolder = "/data";
  std::string assetRoot = "/assets";
  // Framebuffer pixels at most: the software renderer's cost grows with them. 1.6 million
  // (a tablet's 1024 × 768 CSS px at 1.43 device px per CSS px) holds the demo at a median of
  // 9.4 ms per frame in desktop Chromium; the full 2048 × 1536 takes 17.4 ms. 0: no limit.
  int maxPixels = 1600 * 1000;
  bool adaptive = true;
  double frameBudgetMs = 12;  // at 60 fps: leaves the browser a few ms of the 16.7 ms display frame;
                              // scaled up for a lower Application::targetFrameRate (24 ms at 30)
  float minPixelRatio = 0.75f;
  Present present = Present::Canvas2D;  // how the software renderer's frames reach the canvas
  // Gl, Auto: the GPU renderer (GlRenderer.h) draws into a WebGL context on the canvas, at the full
  // device pixel ratio (maxPixels, unless SetMaxPixels set it, and adaptive are the software
  // renderer's); where no context can be had (for Auto: none without a major performance caveat),
  // the software renderer draws. The log says which: "Renderer: gl (DEVICE)", "Renderer: software"
  // or, for Auto, "Renderer: software (WHY)": "no WebGL context without a major performance
  // caveat", or "WebGL draws on the CPU: DEVICE".
  Renderer renderer = Renderer::Auto;
  double audioLeadMs = 70;
  // A still screen's frames: after quietMs without a drawn frame, one every restMs (0: never rest;
  // at most 0.9 × Time::maximumDeltaTime, so no game time is lost). 250 ms: the renderer process
  // costs about a tenth of what the display's 60 frames cost, and a timer, a routine or the idle
  // hint starts at most a quarter second late.
  double quietMs = 500;
  double restMs = 250;
  double syncDelayMs = 250;
  // Runs once the data folder is loaded: set up the scenes here.
  std::function<void()> start;
  // Runs after every Frame(), before drawing (test hooks, measurements).
  std::function<void()> afterFrame;
};

// Starts the backend; returns at once. Call once, from main().
void Run(Options options);

// From Options::start: runs `step` in a task of its own once start has returned, before the first
// frame (steps in the order given), so that a long start-up is not one long task.
void BeforeFirstFrame(std::function<void()> step);

// Changes Options::maxPixels from the next frame on (a quality setting; tests). A budget set here
// holds for the GPU renderer too.
void SetMaxPixels(int maxPixels);

// The value of a parameter of the page's address (`?test=1&pixels=800000`), "" when absent;
// `found` tells the two apart.
std::string PageParameter(const std::string& name, bool* found = nullptr);

// A screen point (framebuffer pixels, y up) in the page's CSS pixels (from the top-left corner of
// the viewport, y down), where a touch or click lands on it.
Vector2 ScreenToPage(Vector2 screen);

// The page's mirror of a screen, for screen readers: `description` is JSON {"title": T,
// "items": [{"kind": "text" | "button" | "field", "label": L, "state": S}]} ("" or "null": nothing
// is up). The page shows it as a visually hidden dialog titled T (announced when it changes): a
// paragraph per text, a button per button ("L, S"; activating it calls `press` with the item's
// index, between frames), a text field labelled L showing S per field (its keys go to the game,
// Enter included). Tab moves focus within the dialog while it
// is up and never off the canvas otherwise; the canvas draws no focus ring. Cheap to call every
// frame: the page changes only when the description does.
void ShowMirror(const std::string& description, std::function<void(int)> press);

// What the frames cost, for measurements: the last frames' times in milliseconds, oldest first
// (game frame + drawing + presenting + audio), at most `kStatFrames` of them.
inline constexpr int kStatFrames = 240;
struct Stats {
  std::vector<float> frameMs;
  double lastGameMs = 0, lastRenderMs = 0, lastPresentMs = 0, lastAudioMs = 0;
  double firstFrameAtMs = -1;   // performance.now() when the first frame was on the canvas
  int frames = 0;
  int drawnFrames = 0;          // frames that drew (changed, and the canvas in view)
  int audioUnderruns = 0;       // gaps in the queued sound after it started
  double audioAheadMs = -1;     // queued sound ahead of the audio clock; -1 while not playing
  int newSounds = 0;            // frames in which sounds started while sound plays
  double newSoundLeadMs = -1;   // how far ahead of the audio clock the last of them was put
  int syncs = 0;                // data folder syncs started
  bool syncPending = false;     // a write not yet saved, or a sync under way
  int width = 0, height = 0;    // framebuffer
  float pixelRatio = 1;         // framebuffer pixels per CSS pixel
  bool webgl = false;           // presenting through WebGL
  bool gpu = false;             // the GPU renderer draws (else the software renderer)
  bool resting = false;         // the frames rest: the next one runs on the rest's timer
  int restFrames = 0;           // frames run on the rest's timer
  int wakes = 0;                // rests ended by input (or a resize, the page hiding or showing)
  int wakeFrame = -1;           // the number (frames) of the first frame after the last wake
  bool wakeFrameDrew = false;   // whether that frame drew (the input changed the picture at once)
};
const Stats& stats();

// The frame on the canvas drawn again by the GPU renderer and read back, against the software
// renderer's full redraw of the same frame (the browser tests); gpu is false (and the difference
// empty) when the software renderer draws.
struct RendererComparison {
  bool gpu = false;
  FrameDifference difference;
};
RendererComparison CompareRenderers();

}  // namespace engine::web
