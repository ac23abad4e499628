#include "table/ConfirmTap.h"

#include <cmath>

#include "look/Look.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"
#include "shell/Comfort.h"

using namespace engine;

namespace app {

namespace {

// The dimmed screen behind an asking button: a tap on it says "no" (no press feedback: it would
// shrink the whole layer).
class DimNo : public ui::Button {
 public:
  bool showsPressFeedback() const override { return false; }
};

Transform* CanvasOf(Transform* t) {
  while (t && !t->gameObject().GetComponent<ui::Canvas>()) t = t->parent();
  return t;
}

}  // namespace

bool ConfirmTap::WillAsk() const {
  if (armed()) return Time::realtimeSinceStartup() - lastTap_ < settle;
  return inProgress && inProgress();
}

void ConfirmTap::Tap() {
  const float now = Time::realtimeSinceStartup();
  if (armed()) {
    const bool paused = now - lastTap_ >= settle;
    lastTap_ = now;
    askingUntil_ = now + window;
    if (!paused) return;  // a double tap or drumming: still asking
  } else if (inProgress && inProgress()) {
    lastTap_ = now;
    askingUntil_ = now + window;
    Ask();
    return;
  }
  Disarm();
  if (action) action();
}

void ConfirmTap::Ask() {
  if (auto* body = GetComponent<ui::Image>()) {
    outline_ = body->outlineColor;
    body->outlineColor = look::kOrange;
  }
  // The button stands out above a dimmed screen: it moves to the top of its canvas for the
  // question (its place stays: the canvas covers the screen as its own group does).
  Transform* canvas = CanvasOf(transform().parent());
  if (!canvas) return;
  home_ = &transform().parent()->gameObject();
  ui::Image* dim = look::Dimmer(&canvas->gameObject(), "AskDim");
  auto* no = dim->gameObject().AddComponent<DimNo>();
  no->onClick.AddListener([me = Ref<ConfirmTap>(this)] {
    if (ConfirmTap* c = me.get()) c->Disarm();
  });
  dim_ = &dim->gameObject();
  transform().SetParent(canvas, false);
}

void ConfirmTap::Disarm() {
  if (!armed()) return;
  askingUntil_ = 0;
  transform().set_localScale({1, 1, 1});
  if (auto* body = GetComponent<ui::Image>()) body->outlineColor = outline_;
  if (GameObject* home = home_.get()) transform().SetParent(&home->transform(), false);
  home_ = nullptr;
  if (GameObject* dim = dim_.get()) GameObject::Destroy(dim);
  dim_ = nullptr;
}

void ConfirmTap::Update() {
  if (!armed()) return;
  float now = Time::realtimeSinceStartup();
  if (now > askingUntil_ || (inProgress && !inProgress())) {
    Disarm();
    return;
  }
  // Grown by a third, with a pulse of 8 % twice a second: well under the three changes a second
  // past which a blinking thing can trouble a child. In calm motion it only stands out, still.
  float s = CalmMode() ? 1.35f : 1.35f + 0.08f * std::sin(now * 4 * 3.14159265f);
  transform().set_localScale({s, s, 1});
}

}  // namespace app
