// PointerEvents: press, drag and release of the primary pointer on world objects.
//
// A PointerTarget component makes its object answer the primary pointer (mouse button 0, or the
// first touch). The input router (EventRouter.h) runs in the frame's input step, before any
// Update, and, when the pointer goes down where no UI element is:
//   - hit-tests every active, enabled PointerTarget outside the UI: against its SpriteRenderer's
//     bounds (x and y; a flat sprite under the orthographic camera), or, with `useBox` or without
//     a renderer, against `boxSize` centred on `boxCenter` in the object's local space;
//   - picks the topmost: higher sorting order first (the renderer's, else the target's own
//     `sortingOrder`), then smaller z (nearer the viewer), then the later-created object;
//   - calls its OnPointerDown, then OnPointerDrag on every following frame while the pointer stays
//     down (whether it moves or not), and OnPointerUp on the frame it comes up, wherever that is.
// A PointerTarget on a UI object (under a Canvas) is reached through the UI instead: its object's
// raycast-target graphic must be hit, in UI order, and it gets the same three calls.
// A target that is destroyed or disabled while held gets no further calls.
//
// Positions: `position` is the pointer in screen pixels (y up), `worldPosition` the main
// camera's ScreenToWorldPoint((x, y, 0)) ((x, y, 0) when there is no camera). The raw Input state
// is untouched: components that read Input directly still see every press.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

struct PointerEvent {
  Vector2 position;       // screen pixels, y up
  Vector2 pressPosition;  // where this press went down
  Vector2 delta;          // movement since the previous call of this press
  Vector3 worldPosition;
};

class PointerTarget : public Component {
 public:
  PointerTarget();

  bool useBox = false;
  Vector2 boxCenter{0, 0};
  Vector2 boxSize{1, 1};
  int sortingOrder = 0;

  virtual void OnPointerDown(const PointerEvent& e) {}
  virtual void OnPointerDrag(const PointerEvent& e) {}
  virtual void OnPointerUp(const PointerEvent& e) {}

  // Whether the world point (x, y) lies on this target's hit area.
  bool HitTest(Vector3 world) const;
  // Sorting order and z used to pick the topmost target.
  int effectiveSortingOrder() const;
};

}  // namespace engine
