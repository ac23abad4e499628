#include "platform/ui/Button.h"

namespace engine::ui {

void Button::Click() {
  if (interactable) onClick.Invoke();
}

void Button::OnRelease(const PointerEvent&, bool over) {
  if (over) Click();
}

}  // namespace engine::ui
