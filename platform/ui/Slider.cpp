#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Screen.h"

namespace engine::ui {

float Slider::Constrain(float v) const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (std::isnan(v)) v = lo;
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers) {
    v = Mathf::RoundHalfEven(v);
    // A range with fractional ends keeps its whole numbers inside it.
    if (v < lo) v = std::ceil(lo);
    if (v > hi) v = std::floor(hi);
  }
  return v;
}

float Slider::value() const { return Constrain(value_); }

void Slider::Set(float v, bool notify) {
  float before = value();
  value_ = Constrain(v);
  UpdateVisuals();
  if (notify && value_ != before) onValueChanged.Invoke(value_);
}

void Slider::set_value(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  return Mathf::Clamp01((value() - minValue) / (maxValue - minValue));
}

void Slider::set_normalizedValue(float n) { set_value(minValue + (maxValue - minValue) * Mathf::Clamp01(n)); }

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  if (UIRect* f = fillRect.get()) {
    f->anchorMin.x = 0;
    f->anchorMax.x = n;
  }
  if (UIRect* h = handleRect.get()) h->anchorMin.x = h->anchorMax.x = n;
}

void Slider::OnEnable() { UpdateVisuals(); }
void Slider::LateUpdate() { UpdateVisuals(); }

namespace {
// The rectangle the pointer's x maps onto: the handle's parent, else the fill's, else our own.
Rect SlideArea(const Slider& s) {
  int w = Screen::width(), h = Screen::height();
  const UIRect* ref = s.handleRect.get() ? s.handleRect.get() : s.fillRect.get();
  if (ref) {
    if (const Transform* p = ref->transform().parent()) return FrameOf(p->gameObject(), w, h).screenRect();
  }
  return FrameOf(s.gameObject(), w, h).screenRect();
}
}  // namespace

void Slider::SetFromPointer(Vector2 screen) {
  Rect area = SlideArea(*this);
  if (area.width <= 0) return;
  float n = (screen.x + grabOffset_ - area.x) / area.width;
  set_value(minValue + (maxValue - minValue) * Mathf::Clamp01(n));
}

void Slider::OnPress(const PointerEvent& e) {
  grabOffset_ = 0;
  if (UIRect* h = handleRect.get()) {
    Rect hr = h->ScreenRect();
    if (hr.Contains(e.position)) grabOffset_ = hr.center().x - e.position.x;
  }
  SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) { SetFromPointer(e.position); }

}  // namespace engine::ui
