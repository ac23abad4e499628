#include "platform/ui/Control.h"

#include "platform/GameObject.h"
#include "platform/ui/EventRouter.h"
#include "platform/ui/UIRect.h"

namespace engine::ui {

void ControlWentAway(Control* c);  // EventRouter.cpp

Control::Control() { Install(); }

void Control::Awake() {
  if (!GetComponent<UIRect>()) gameObject().AddComponent<UIRect>();
}

void Control::OnDisable() { ControlWentAway(this); }

}  // namespace engine::ui
