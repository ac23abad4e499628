// SoftwareRenderer: draws one frame of the world into a Framebuffer on the CPU. It is the
// reference renderer: headless tests read its pixels, and the desktop and web backends present
// the framebuffer it fills.
//
// A frame, Render(fb):
//   1. fb is resized to the screen size (Screen::width() × height()) when it differs, and cleared
//      to the main camera's background colour (opaque black when there is no camera);
//   2. every enabled SpriteRenderer with a sprite, on an active object, is drawn through the
//      main camera (orthographic, the mapping in Camera.h): lower sortingOrder first; within one
//      sorting order, larger world z first (far to near, so the smaller z ends on top); then
//      lower orderInPlane first; ties keep creation order. A drawScale other than 1 grows the
//      projected quad about its centre. Each sprite's four world corners are projected to the screen (z ignored),
//      which keeps a tilted or rotated sprite an affine parallelogram, and drawn with
//      DrawTexturedParallelogram: bilinear, tinted by material colour × renderer colour,
//      source-over;
//   3. RenderPasses::DrawOverlays(fb) draws what lies over the world (the UI canvas).
// Without a main camera no sprite is drawn; the overlays still are.
//
// Only what changed is drawn: Render first records the frame and compares it with the frame it
// drew last into the same framebuffer (FrameRecorder.h). Nothing changed: it draws nothing and
// returns false (a backend then presents nothing). Otherwise it draws only the damaged
// rectangles (damage()), each pixel exactly as a full redraw draws it, and returns true.
// When frame after frame changes only what the overlays draw last (a window growing in over a
// still menu), the frame as drawn up to the first changed command is kept as a backdrop: each
// damaged rectangle is then copied from it and only the commands after it drawn again, pixel
// for pixel as a full redraw. The backdrop goes when anything under it changes.
// RenderFull always redraws the whole frame and lays the screen's fade over it (ScreenFade.h):
// the frame as shown (screenshots, the reference in tests). Render leaves the fade to the backend.
//
// BuildDrawList() is step 2 without the drawing, for backends that draw the same list another
// way. The quads point at textures owned by the sprites: use the list within the frame.
//
// Main thread only, after Runtime::Frame() and outside it.
#pragma once

#include <string>
#include <vector>

#include "platform/Framebuffer.h"
#include "platform/FrameRecorder.h"

namespace engine {

struct DrawList {
  Rgba8 clearColor{0, 0, 0, 255};
  std::vector<TexturedParallelogram> quads;  // in drawing order, framebuffer coordinates
};

class SoftwareRenderer {
 public:
  // The draw list of the main camera for a target of width × height pixels.
  static void BuildDrawList(int width, int height, DrawList& out);

  // True when it drew (the frame differs from the last one drawn into fb).
  bool Render(Framebuffer& fb);
  void RenderFull(Framebuffer& fb);
  // The next Render redraws everything (the window lost its pixels, fb was drawn on elsewhere).
  void Invalidate() { recorder_.Invalidate(); }
  // The rectangles the last Render drew (disjoint; the whole frame after a full redraw).
  const std::vector<PixelRect>& damage() const { return recorder_.damage(); }
  // Renders into the renderer's own framebuffer and writes it as a PNG; false on failure (logged).
  bool Screenshot(const std::string& path);
  // The renderer's own framebuffer (the last Screenshot's frame).
  const Framebuffer& framebuffer() const { return own_; }
  // Frames drawn over the kept backdrop (see above), since the renderer was made (tests).
  int backdropFrames() const { return backdropFrames_; }

 private:
  // Draws commands [0, end) of the recording within r: the world's quads in bands, then the
  // overlays' commands.
  void Draw(Framebuffer& fb, const PixelRect& r, size_t end);
  // The overlays' commands [from, end) that touch r, clipped to r.
  void ReplayOverlays(Framebuffer& fb, const PixelRect& r, size_t from, size_t end);
  void DropBackdrop();

  FrameRecorder recorder_;
  Framebuffer own_;
  Framebuffer backdrop_;     // the frame as drawn up to backdropLength_ commands
  size_t backdropLength_ = 0;  // 0: no backdrop
  size_t lastPrefix_ = 0;      // the last frame's samePrefix
  Rgba8 backdropClear_{};
  int backdropFrames_ = 0;
};

}  // namespace engine
