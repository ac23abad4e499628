// Toggle: an on/off switch.
//
// A click (same rule as Button) flips isOn. set_isOn(v) changes the state and, when it really
// changes, calls onValueChanged(v); SetIsOnWithoutNotify(v) changes it silently. Whenever the
// state changes (or the toggle is enabled) `graphic` is shown exactly while on and `offGraphic`
// exactly while off (their `enabled` flags), e.g. a check mark, or a sound-on and a sound-off
// icon. Both are optional.
#pragma once

#include "platform/Object.h"
#include "platform/ui/Control.h"
#include "platform/ui/Event.h"
#include "platform/ui/Graphic.h"

namespace engine::ui {

class Toggle : public Control {
 public:
  bool isOn() const { return isOn_; }
  void set_isOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  Event<bool> onValueChanged;
  Ref<Graphic> graphic;
  Ref<Graphic> offGraphic;

  void OnEnable() override;
  void OnRelease(const PointerEvent& e, bool over) override;

 private:
  void ShowState();
  bool isOn_ = true;
};

}  // namespace engine::ui
