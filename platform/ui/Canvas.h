// Canvas: the root of a UI hierarchy, drawn over the world.
//
// A Canvas maps canvas units to screen pixels with one scale factor, chosen from the screen size
// and `referenceResolution`, so one layout fits every screen shape:
//   Expand (default)    scale = min(W / refW, H / refH): the canvas is at least the reference
//                       size in both directions (1280 × 720 at 16:9, 1280 × 800 at 16:10,
//                       1280 × 960 at 4:3, 1560 × 720 on a 19.5:9 phone), so a layout made for
//                       the reference always fits, and corner-anchored controls stay in the
//                       corners.
//   MatchWidthOrHeight  scale = (W / refW)^(1 - match) · (H / refH)^match (match 0 = width,
//                       1 = height, in between a blend).
//   ConstantPixelSize   scale = constantScale.
// With `turnsUpright` (Expand only; on unless turned off), a screen taller than wide is measured
// against the reference turned upright (720 × 1280): the scale follows the screen's short side,
// so a control keeps its size when the phone turns, and the canvas is narrow and tall (720 × 1560
// on a 19.5:9 phone). ExpandScale is that scale, for code that needs it without a canvas.
// The canvas's rectangle is then (0, 0, W / scale, H / scale) in canvas units; its own UIRect
// settings and transform are ignored. A Canvas under another Canvas is a plain group.
//
// Drawing: one overlay render pass (RenderPasses order 100) draws every active canvas, in
// increasing sortingOrder (ties: creation order), each canvas's objects in hierarchy order: an
// object's graphics (in component order), then its children, first child first, so later
// siblings are drawn on top. Inactive objects and disabled graphics are skipped. The pass lays
// the UI out for the framebuffer's size.
//
// Input (see EventRouter.h) visits the same order backwards: the topmost element is hit first.
#pragma once

#include "platform/Component.h"
#include "platform/Framebuffer.h"
#include "platform/Math.h"
#include "platform/ui/UIRect.h"

#include <vector>

namespace engine::ui {

class Canvas : public Component {
 public:
  enum class ScaleMode { Expand, MatchWidthOrHeight, ConstantPixelSize };

  Canvas();

  Vector2 referenceResolution{1280, 720};
  ScaleMode scaleMode = ScaleMode::Expand;
  float matchWidthOrHeight = 1.0f;
  float constantScale = 1.0f;
  bool turnsUpright = true;
  int sortingOrder = 0;

  // Screen pixels per canvas unit for a screen of the given size.
  float ScaleFactor(int screenWidth, int screenHeight) const;
  float scaleFactor() const;  // for the current Screen
  // The canvas's size in canvas units.
  Vector2 SizeAt(int screenWidth, int screenHeight) const;
};

// Screen pixels per canvas unit of an Expand canvas of `reference` on a screen of w × h.
float ExpandScale(float w, float h, Vector2 reference = {1280, 720}, bool turnsUpright = true);

// Draws every canvas into `fb` (the overlay pass calls this; tests may call it directly).
void DrawCanvases(Framebuffer& fb);
// The root canvases to draw, bottom first: active, enabled, not under another canvas.
std::vector<Canvas*> SortedCanvases();
// The frame of a root canvas: canvas units to screen pixels.
Frame CanvasFrameOf(const Canvas& c, int screenWidth, int screenHeight);

}  // namespace engine::ui
