#include "platform/ui/Toggle.h"

namespace engine::ui {

void Toggle::set_isOn(bool on) {
  bool changed = on != isOn_;
  isOn_ = on;
  ShowState();
  if (changed) onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowState();
}

void Toggle::ShowState() {
  if (Graphic* g = graphic.get()) g->set_enabled(isOn_);
  if (Graphic* g = offGraphic.get()) g->set_enabled(!isOn_);
}

void Toggle::OnEnable() { ShowState(); }

void Toggle::OnRelease(const PointerEvent&, bool over) {
  if (over && interactable) set_isOn(!isOn_);
}

}  // namespace engine::ui
