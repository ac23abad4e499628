// Control: the base of the UI components that take the pointer (Button, Toggle, Slider,
// InputField, ScrollRect).
//
// The input router (EventRouter.h) calls these, on the main thread during the frame's input
// step, with screen pixels (y up):
//   OnPress(e)            the pointer went down over this control (it now holds the press)
//   OnDrag(e)             every later frame while the pointer stays down
//   OnRelease(e, over)    the pointer came up; `over` = this control is still the topmost
//                         control under the pointer (a button clicks only then)
//   OnCancel()            the press was taken away: a scroll view took the drag, or the control
//                         went inactive while held
// While held, pressed() is true and pointerInside() says whether the pointer is over it now; the
// canvas draws a held control (and its children) scaled by `pressedScale` about its centre and
// tinted by `pressedTint` while the pointer is inside, the feedback a phone button gives.
// `interactable` off: the control ignores the pointer (it still blocks it from what lies below)
// and is drawn at `disabledAlpha`.
//
// A control inside a scroll view hands the press over to it once the pointer has moved more
// than a few millimetres, unless it keeps drags itself (keepsDrag(): the slider does), so a swipe
// that starts on a button scrolls instead of clicking.
//
// A subclass that overrides Awake or OnDisable calls Control's as well (Awake adds the object's
// UIRect if missing; OnDisable lets go of a press the control holds).
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ui/PointerEvents.h"

namespace engine::ui {

class Control : public Component {
 public:
  Control();

  bool interactable = true;
  float pressedScale = 0.94f;
  Color pressedTint{0.82f, 0.82f, 0.82f, 1.0f};
  float disabledAlpha = 0.5f;

  bool pressed() const { return pressed_; }
  bool pointerInside() const { return inside_; }

  void Awake() override;
  void OnDisable() override;

  virtual void OnPress(const PointerEvent& e) {}
  virtual void OnDrag(const PointerEvent& e) {}
  virtual void OnRelease(const PointerEvent& e, bool over) {}
  virtual void OnCancel() {}
  virtual bool keepsDrag() const { return false; }
  // Whether the press feedback (scale and tint) applies to this control.
  virtual bool showsPressFeedback() const { return true; }

 private:
  friend struct RouterAccess;
  bool pressed_ = false;
  bool inside_ = false;
};

}  // namespace engine::ui
