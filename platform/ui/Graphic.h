// Graphic: a UI element that draws something inside its object's rectangle (Image, Text).
//
// `color` tints it (its alpha fades it); `raycastTarget` makes it catch the pointer: the input
// router (EventRouter.h) hits the topmost raycast-target graphic under the pointer and hands the
// press to the nearest control on that object or its parents. A raycast target without any
// control above it still takes the press, so a panel's background keeps presses from reaching the
// world behind it.
//
// Graphic's Awake adds a UIRect to the object if it has none; a subclass overriding Awake calls
// it too.
//
// DrawContext carries what the canvas pass hands down the hierarchy: the framebuffer, the clip
// rectangle (framebuffer pixels, y down), a colour multiplier (pressed and disabled controls
// darken or fade their whole subtree) and the element's frame. The clipped primitives below wrap
// the Framebuffer ones; they are all the drawing the UI does.
#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/Framebuffer.h"
#include "platform/Math.h"
#include "platform/ui/UIRect.h"

namespace engine::ui {

struct DrawContext {
  Framebuffer* fb = nullptr;
  Rect clip;                      // framebuffer pixels, x, y = top-left
  Color multiply = Color::white();
  Frame frame;                    // the element being drawn

  // Screen (y up) to framebuffer (y down).
  Vector2 ToFb(Vector2 screen) const { return {screen.x, static_cast<float>(fb->height()) - screen.y}; }
  Rect ToFb(const Rect& screen) const {
    return {screen.x, static_cast<float>(fb->height()) - screen.y - screen.height, screen.width, screen.height};
  }
  Color Tinted(Color c) const { return c * multiply; }
};

// Primitives clipped to ctx.clip (all coordinates framebuffer pixels, y down).
void ClippedRoundedRect(const DrawContext& ctx, Rect r, float radius, Color c);
// An axis-aligned textured quad (axisU horizontal, axisV vertical; either may be negative).
void ClippedQuad(const DrawContext& ctx, const TexturedParallelogram& q);
// A coverage mask of w × h (row 0 at the top) at (x, y).
void ClippedMask(const DrawContext& ctx, int x, int y, const uint8_t* mask, int w, int h, Color c);

class Graphic : public Component {
 public:
  Graphic();
  Color color = Color::white();
  bool raycastTarget = true;

  void Awake() override;
  virtual void Draw(const DrawContext& ctx) = 0;
};

}  // namespace engine::ui
