// GlRenderer: the frame drawn by the GPU through OpenGL ES 2 (WebGL in the browser), from the same
// recording the software renderer draws (FrameRecorder.h), so it shows the same frame: the
// camera's sprites (bilinear, tinted, shadows as black at the shadow's alpha, tilted and turned
// quads as parallelograms), then the overlays' rectangles, rounded rectangles (their coverage
// computed per pixel as FillRoundedRect does) and coverage masks (the UI's text), source-over
// with straight alpha. It matches the software renderer within a few steps per channel, not bit
// for bit (the GPU filters and blends in its own arithmetic).
//
//   GlRenderer gl;              // with a current GLES2 / WebGL context
//   if (!gl.Init()) ...         // shaders refused (logged): use the software renderer
//   if (gl.Render()) SwapWindow();   // false: nothing changed, nothing drawn, nothing to present
//
// Textures are uploaded once and kept, keyed by Texture::id(); a new version() (Texture::Apply)
// uploads again; textures not drawn for a few seconds are freed. Coverage masks are kept the
// same way, keyed by their bytes. Render draws the whole frame whenever anything changed (the GPU
// redraws it for less than the CPU would spend cutting it up), and nothing otherwise;
// Invalidate() makes the next Render draw (the window lost its pixels, a swap left the back
// buffer undefined and the frame must be shown again).
//
// ReadPixels copies the drawn frame into a Framebuffer (top row first), for screenshots and tests.
// Main thread only, with the context current.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Framebuffer.h"

namespace engine {

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  bool Init();
  // Draws the frame at the screen's size (Screen.h) when it or the screen's fade (ScreenFade.h)
  // changed, the fade as a last quad; true when it drew.
  bool Render();
  // False: the fade is left out of the drawing (and its changes draw nothing); the browser lays
  // it over the canvas itself.
  bool drawsFade = true;
  void Invalidate();
  void ReadPixels(Framebuffer& out);
  // What the context says it is ("llvmpipe", "SwiftShader", a GPU's name), for the log.
  const char* deviceName() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace engine
