#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/Time.h"

namespace engine::ui {

// One axis of the view, in screen pixels, and the pixels per anchored-position unit of the
// content (its parent's scale), to turn pixel moves into anchored-position moves.
struct ScrollRect::Span {
  bool ok = false;
  float viewMin = 0, viewSize = 0, contentMin = 0, contentSize = 0, unit = 1;
  float range() const { return contentSize - viewSize; }
};

ScrollRect::Span ScrollRect::Measure(int axis) const {
  Span s;
  const UIRect* c = content.get();
  if (!c) return s;
  int w = Screen::width(), h = Screen::height();
  const GameObject& viewObj = viewport.get() ? viewport->gameObject() : gameObject();
  Rect v = FrameOf(viewObj, w, h).screenRect();
  Rect r = FrameOf(c->gameObject(), w, h).screenRect();
  Frame parent = ParentFrameOf(c->gameObject(), w, h);
  s.unit = axis == 0 ? parent.scale.x : parent.scale.y;
  if (s.unit == 0) return s;
  s.viewMin = axis == 0 ? v.x : v.y;
  s.viewSize = axis == 0 ? v.width : v.height;
  s.contentMin = axis == 0 ? r.x : r.y;
  s.contentSize = axis == 0 ? r.width : r.height;
  s.ok = true;
  return s;
}

Vector2 ScrollRect::normalizedPosition() const {
  Vector2 n{0, 0};
  for (int axis = 0; axis < 2; ++axis) {
    Span s = Measure(axis);
    float v = 0;
    if (s.ok && s.range() > 0.5f) v = Mathf::Clamp01((s.viewMin - s.contentMin) / s.range());
    (axis == 0 ? n.x : n.y) = v;
  }
  return n;
}

void ScrollRect::set_normalizedPosition(Vector2 p) {
  UIRect* c = content.get();
  if (!c) return;
  Vector2 ap = c->anchoredPosition();
  for (int axis = 0; axis < 2; ++axis) {
    Span s = Measure(axis);
    if (!s.ok) continue;
    float n = Mathf::Clamp01(axis == 0 ? p.x : p.y);
    float desired = s.range() > 0 ? s.viewMin - n * s.range() : s.viewMin;
    (axis == 0 ? ap.x : ap.y) += (desired - s.contentMin) / s.unit;
  }
  c->set_anchoredPosition(ap);
  StopMovement();
  NotifyIfMoved();
}

void ScrollRect::set_horizontalNormalizedPosition(float x) { set_normalizedPosition({x, normalizedPosition().y}); }
void ScrollRect::set_verticalNormalizedPosition(float y) { set_normalizedPosition({normalizedPosition().x, y}); }

Vector2 ScrollRect::MoveBy(Vector2 d) {
  UIRect* c = content.get();
  Vector2 moved{0, 0};
  if (!c) return moved;
  Vector2 ap = c->anchoredPosition();
  for (int axis = 0; axis < 2; ++axis) {
    bool on = axis == 0 ? horizontal : vertical;
    float want = axis == 0 ? d.x : d.y;
    if (!on || want == 0) continue;
    Span s = Measure(axis);
    if (!s.ok) continue;
    // The content's low end may go from viewMin (position 0) down to viewMin - range (position 1).
    float hi = s.viewMin, lo = s.range() > 0 ? s.viewMin - s.range() : s.viewMin;
    float target = Mathf::Clamp(s.contentMin + want, lo, hi);
    float actual = target - s.contentMin;
    (axis == 0 ? ap.x : ap.y) += actual / s.unit;
    (axis == 0 ? moved.x : moved.y) = actual;
  }
  c->set_anchoredPosition(ap);
  return moved;
}

void ScrollRect::NotifyIfMoved() {
  Vector2 n = normalizedPosition();
  if (!n.ExactlyEqual(lastNormalized_)) {
    lastNormalized_ = n;
    onValueChanged.Invoke(n);
  }
}

void ScrollRect::OnPress(const PointerEvent& e) {
  dragging_ = true;
  velocity_ = {0, 0};
  lastPointer_ = e.pressPosition;
}

void ScrollRect::OnDrag(const PointerEvent& e) {
  Vector2 d = e.position - lastPointer_;
  lastPointer_ = e.position;
  Vector2 moved = MoveBy(d);
  float dt = std::max(Time::unscaledDeltaTime(), 1e-3f);
  velocity_ = velocity_ * 0.5f + (moved / dt) * 0.5f;
  NotifyIfMoved();
}

void ScrollRect::OnRelease(const PointerEvent&, bool) {
  dragging_ = false;
  if (!inertia) velocity_ = {0, 0};
}

void ScrollRect::Update() {
  if (dragging_ && !pressed()) dragging_ = false;  // the press was cancelled
  if (dragging_ || !inertia || velocity_.sqrMagnitude() < 1.0f) {
    if (!dragging_) velocity_ = {0, 0};
    return;
  }
  float dt = Time::unscaledDeltaTime();
  Vector2 want = velocity_ * dt;
  Vector2 moved = MoveBy(want);
  // Stop at an end instead of pushing against it.
  if (std::fabs(moved.x) < std::fabs(want.x) * 0.5f) velocity_.x = 0;
  if (std::fabs(moved.y) < std::fabs(want.y) * 0.5f) velocity_.y = 0;
  velocity_ = velocity_ * std::pow(decelerationRate, dt);
  if (velocity_.sqrMagnitude() < 1.0f) velocity_ = {0, 0};
  NotifyIfMoved();
}

void ScrollRect::Scroll(float steps) {
  Span s = Measure(horizontal ? 0 : 1);
  if (!s.ok) return;
  float px = steps * scrollSensitivity * std::fabs(s.unit);
  StopMovement();
  MoveBy(horizontal ? Vector2{px, 0} : Vector2{0, -px});
  NotifyIfMoved();
}

}  // namespace engine::ui
