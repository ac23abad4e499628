// ScrollRect: a view onto content larger than itself, scrolled by dragging.
//
// `content` (a child of `viewport`, or of this object) is moved through its anchored position
// (its transform's local x / y). `viewport` defaults to this object's own rectangle; give the
// viewport object a RectClip so the content is clipped to it (NewScrollView in Factory.h does).
//
// normalizedPosition: x 0 = the content's left end at the viewport's left edge, 1 = its right
// end at the right edge; y 0 = bottom end, 1 = top end. Setting it moves the content at once;
// content narrower than the viewport sits at its left (bottom) end. Positions are screen-size
// independent (the canvas scales uniformly). onValueChanged(normalizedPosition) follows every
// move.
//
// Dragging (with `horizontal` / `vertical` on) moves the content with the pointer and stops at
// both ends; with `inertia` it glides on after release, slowing by `decelerationRate` per second
// (on unscaled time, so it works while the game is paused). The mouse wheel over the view moves
// it by `scrollSensitivity` canvas units per step. Presses that start on buttons inside hand over
// to the scroll view once they move (see Control.h).
#pragma once

#include "platform/Object.h"
#include "platform/ui/Control.h"
#include "platform/ui/Event.h"
#include "platform/ui/UIRect.h"

namespace engine::ui {

class ScrollRect : public Control {
 public:
  Ref<UIRect> content;
  Ref<UIRect> viewport;
  bool horizontal = true;
  bool vertical = false;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 40;
  Event<Vector2> onValueChanged;

  Vector2 normalizedPosition() const;
  void set_normalizedPosition(Vector2 p);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void set_horizontalNormalizedPosition(float x);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void set_verticalNormalizedPosition(float y);
  Vector2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {0, 0}; }

  void Update() override;
  void OnPress(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnRelease(const PointerEvent& e, bool over) override;
  bool showsPressFeedback() const override { return false; }
  // Mouse wheel steps over the view (the router calls this).
  void Scroll(float steps);

 private:
  struct Span;
  Span Measure(int axis) const;
  // Moves the content by `screenDelta` pixels along the enabled axes, clamped to the ends.
  // Returns the movement actually made, in pixels.
  Vector2 MoveBy(Vector2 screenDelta);
  Vector2 pressContentPos_;
  Vector2 lastPointer_;
  Vector2 velocity_{0, 0};  // screen pixels per second
  bool dragging_ = false;
  Vector2 lastNormalized_{-1, -1};
  void NotifyIfMoved();
};

}  // namespace engine::ui
