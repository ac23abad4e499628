#include "table/ConfirmTap.h"

#include <cmath>

#include "look/Look.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/Image.h"

using namespace engine;

namespace app {

void ConfirmTap::Tap() {
  if (WillAsk()) {
    armedUntil_ = Time::realtimeSinceStartup() + window;
    if (auto* body = GetComponent<ui::Image>()) {
      outline_ = body->outlineColor;
      body->outlineColor = look::kOrange;
    }
    return;
  }
  Disarm();
  if (action) action();
}

void ConfirmTap::Disarm() {
  if (!armed()) return;
  armedUntil_ = 0;
  transform().set_localScale({1, 1, 1});
  if (auto* body = GetComponent<ui::Image>()) body->outlineColor = outline_;
}

void ConfirmTap::Update() {
  if (!armed()) return;
  float now = Time::realtimeSinceStartup();
  if (now > armedUntil_) {
    Disarm();
    return;
  }
  // Grown by a fifth, with a wobble of 6 % four times a second.
  float s = 1.2f + 0.06f * std::sin(now * 8 * 3.14159265f);
  transform().set_localScale({s, s, 1});
}

}  // namespace app
