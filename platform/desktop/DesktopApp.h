// DesktopApp: the desktop backend. Opens a resizable, HiDPI-aware SDL2 window and runs the one
// frame loop (FrameLoop.h) in it until the window closes; the contract is platform/Backend.h.
//
// Start-up, Run(options): the data folder (`dataFolder`, when given) and the asset root
// (`assetRoot`, when given) are set, the libcurl transport and the link opener installed; the
// window and the audio device open; options.start() runs once (scene build list, first scene);
// then the frames begin.
//
// Its steps of each frame (Pacing::Self):
//   - input: SDL events become engine input (InputFeed): mouse buttons and position, touches
//     (finger id, position in framebuffer pixels, y up), Escape and F11 (full screen), typed
//     text; the window's drawable size becomes the Screen size;
//   - drawing: by the GPU renderer (GlRenderer.h) and swapped, or by the software renderer into
//     the framebuffer, whose redrawn rectangles are uploaded to a streaming texture and
//     presented; a frame without a change draws and presents nothing (unless the window lost its
//     pixels). The screen's fade (ScreenFade.h) is the GPU renderer's last quad, or a rectangle
//     blended over the presented texture, so a fade of a still (or wholly faded) frame uploads
//     nothing;
//   - sound: the mixer's output tops up the audio device's queue to about 80 ms (with no audio
//     device the game plays on silently: the mixer is still pulled in real time so voices end);
//   - pacing: the loop sleeps to hold Application::targetFrameRate, or 60 frames a second when
//     there is none (-1): presenting does not wait for the display's refresh.
// Closing the window, SIGINT/SIGTERM, the window being minimised and the system sending the app
// to the background all run the quit step (Runtime::Quit) so the game saves; closing then ends
// the loop.
//
// Options.mouseAsTouch turns mouse input into touch events (SDL's mouse-to-touch hint), so tests
// under Xvfb can drive the touch code with xdotool; the mouse's own events are then ignored.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Framebuffer;
}

namespace engine::desktop {

struct Options {
  int width = 1280, height = 720;  // window size in screen points
  bool fullscreen = false;
  std::string title = "Jigsaw";
  bool mouseAsTouch = false;
  // "gl" (the default) draws through OpenGL ES 2 in SDL2's GL context, falling back to the
  // software renderer when no such context can be had; "software" always draws on the CPU. The
  // log says which one draws: "Renderer: gl (DEVICE)" or "Renderer: software".
  std::string renderer = "gl";
  std::string dataFolder;  // empty: the data folder as already set
  std::string assetRoot;   // empty: the asset root as already set
  // Runs once before the first frame, with the services and the window's size in place: set up
  // the scenes here.
  std::function<void()> start;
  // Called once per frame after Frame() and before presenting (tests, screenshots).
  std::function<void()> afterFrame;
};

// Runs until the window is closed; returns the process exit code.
int Run(const Options& options);
// A screen point (pixels, y up) in window points (y down), as a script driving the window sees it.
void ScreenToWindow(float x, float y, float& wx, float& wy);
// The frame last presented (for screenshots from the automation channel; with the GPU renderer
// it is read back from the GPU on each call).
const Framebuffer* LastFrame();
// Asks the loop to end after the current frame (runs the quit step first).
void RequestClose();

}  // namespace engine::desktop
