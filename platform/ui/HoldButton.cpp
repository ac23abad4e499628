#include "platform/ui/HoldButton.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Time.h"

namespace engine::ui {

void HoldButton::Update() {
  if (!pressed() || done_) return;
  if (!pointerInside()) {
    Reset();
    return;
  }
  held_ = std::min(holdSeconds, held_ + Time::unscaledDeltaTime());
  ShowFill();
  if (held_ >= holdSeconds) {
    done_ = true;
    held_ = 0;
    ShowFill();
    Click();
  }
}

void HoldButton::OnPress(const PointerEvent&) {
  Reset();
  done_ = false;
}

void HoldButton::OnRelease(const PointerEvent&, bool) { Reset(); }
void HoldButton::OnCancel() { Reset(); }

void HoldButton::OnDisable() {
  Reset();
  Button::OnDisable();
}

void HoldButton::Reset() {
  held_ = 0;
  ShowFill();
}

void HoldButton::ShowFill() {
  UIRect* r = fill.get();
  if (!r) return;
  float k = progress();
  r->gameObject().SetActive(k > 0);
  r->sizeDelta = fillSize * k;
}

}  // namespace engine::ui
