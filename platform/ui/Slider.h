// Slider: a horizontal value picker, minValue at the left end, maxValue at the right.
//
// value() is always within minValue..maxValue, and a whole number with `wholeNumbers` on
// (rounded half to even). set_value(v) clamps and rounds v, stores it and, when the stored value
// changed, calls onValueChanged(value); SetValueWithoutNotify(v) does the same silently.
// onValueChanged.RemoveAllListeners() leaves the slider silent until listeners are added again.
//
// Pointer: a press on the handle keeps the grab offset and drags it; a press elsewhere on the
// slider jumps the value to that point and drags from there. The pointer's x maps onto the
// handle's parent rectangle (the "slide area"), or the slider's own rectangle without a handle.
// Visuals: `fillRect` is stretched from the left end to the value (its anchorMax.x), `handleRect`
// is pinned at the value (its anchors' x), both updated whenever the value changes and every frame.
// The slider keeps its drags (a slider inside a scroll view does not scroll it).
#pragma once

#include "platform/Object.h"
#include "platform/ui/Control.h"
#include "platform/ui/Event.h"
#include "platform/ui/UIRect.h"

namespace engine::ui {

class Slider : public Control {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Event<float> onValueChanged;
  Ref<UIRect> fillRect;
  Ref<UIRect> handleRect;

  float value() const;
  void set_value(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void set_normalizedValue(float n);

  void OnEnable() override;
  void LateUpdate() override;
  void OnPress(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  bool keepsDrag() const override { return true; }
  bool showsPressFeedback() const override { return false; }

 private:
  float Constrain(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(Vector2 screen);
  float value_ = 0;
  float grabOffset_ = 0;  // screen pixels from the pointer to the handle's centre
};

}  // namespace engine::ui
