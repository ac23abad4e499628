#include "platform/ui/UIRect.h"

#include <algorithm>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/ui/Canvas.h"

namespace engine::ui {

Rect Frame::screenRect() const {
  Vector2 a = Map({rect.xMin(), rect.yMin()});
  Vector2 b = Map({rect.xMax(), rect.yMax()});
  float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.xMin(), b.xMin()), x1 = std::min(a.xMax(), b.xMax());
  float y0 = std::max(a.yMin(), b.yMin()), y1 = std::min(a.yMax(), b.yMax());
  if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

namespace {

Frame ScreenFrame(int w, int h) {
  Frame f;
  f.rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
  return f;
}


// The anchor box of `u` inside a parent rectangle, and the anchor reference point (the anchor
// box at the pivot).
struct AnchorBox {
  Vector2 min, max, reference;
};
AnchorBox Anchors(const UIRect& u, const Rect& pr) {
  AnchorBox a;
  a.min = {pr.x + u.anchorMin.x * pr.width, pr.y + u.anchorMin.y * pr.height};
  a.max = {pr.x + u.anchorMax.x * pr.width, pr.y + u.anchorMax.y * pr.height};
  a.reference = {a.min.x + (a.max.x - a.min.x) * u.pivot.x, a.min.y + (a.max.y - a.min.y) * u.pivot.y};
  return a;
}

}  // namespace

Frame ChildFrame(const Frame& parent, const GameObject& go) {
  const UIRect* u = go.GetComponent<UIRect>();
  if (!u) return parent;
  AnchorBox a = Anchors(*u, parent.rect);
  Vector2 size{a.max.x - a.min.x + u->sizeDelta.x, a.max.y - a.min.y + u->sizeDelta.y};
  Vector3 lp = go.transform().localPosition();
  Vector2 pivotPoint{a.reference.x + lp.x, a.reference.y + lp.y};
  Vector3 ls = go.transform().localScale();
  Frame f;
  f.origin = parent.Map(pivotPoint);
  f.scale = {parent.scale.x * ls.x, parent.scale.y * ls.y};
  f.rect = {-u->pivot.x * size.x, -u->pivot.y * size.y, size.x, size.y};
  return f;
}

Frame FrameOf(const GameObject& go, int w, int h) {
  std::vector<const GameObject*> chain;
  for (const Transform* t = &go.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
  int top = -1;
  for (int i = static_cast<int>(chain.size()) - 1; i >= 0; --i)
    if (const Canvas* c = chain[i]->GetComponent<Canvas>()) {
      (void)c;
      top = i;
      break;
    }
  Frame f;
  int start;
  if (top >= 0) {
    f = CanvasFrameOf(*chain[top]->GetComponent<Canvas>(), w, h);
    start = top - 1;
  } else {
    f = ScreenFrame(w, h);
    start = static_cast<int>(chain.size()) - 1;
  }
  for (int i = start; i >= 0; --i) f = ChildFrame(f, *chain[i]);
  return f;
}

Frame ParentFrameOf(const GameObject& go, int w, int h) {
  const Transform* p = go.transform().parent();
  return p ? FrameOf(p->gameObject(), w, h) : ScreenFrame(w, h);
}

Vector2 UIRect::anchoredPosition() const { return transform().localPosition().xy(); }

void UIRect::set_anchoredPosition(Vector2 p) {
  Vector3 lp = transform().localPosition();
  transform().set_localPosition({p.x, p.y, lp.z});
}

void UIRect::Place(Anchor a, Vector2 offset, Vector2 size, bool pivotAtCentre) {
  Vector2 point;
  switch (a) {
    case Anchor::BottomLeft: point = {0, 0}; break;
    case Anchor::Bottom: point = {0.5f, 0}; break;
    case Anchor::BottomRight: point = {1, 0}; break;
    case Anchor::Left: point = {0, 0.5f}; break;
    case Anchor::Center: point = {0.5f, 0.5f}; break;
    case Anchor::Right: point = {1, 0.5f}; break;
    case Anchor::TopLeft: point = {0, 1}; break;
    case Anchor::Top: point = {0.5f, 1}; break;
    case Anchor::TopRight: point = {1, 1}; break;
    case Anchor::Stretch:
      anchorMin = {0, 0};
      anchorMax = {1, 1};
      pivot = {0.5f, 0.5f};
      sizeDelta = size;
      set_anchoredPosition(offset);
      return;
  }
  anchorMin = anchorMax = pivot = point;
  sizeDelta = size;
  if (pivotAtCentre) {
    pivot = {0.5f, 0.5f};
    offset += Vector2{(0.5f - point.x) * size.x, (0.5f - point.y) * size.y};
  }
  set_anchoredPosition(offset);
}

void UIRect::StretchToParent() { Place(Anchor::Stretch, {0, 0}, {0, 0}); }

Rect UIRect::rectInParent(int w, int h) const {
  Frame parent = ParentFrameOf(gameObject(), w, h);
  AnchorBox a = Anchors(*this, parent.rect);
  Vector2 size{a.max.x - a.min.x + sizeDelta.x, a.max.y - a.min.y + sizeDelta.y};
  Vector2 lp = anchoredPosition();
  Vector2 pivotPoint{a.reference.x + lp.x, a.reference.y + lp.y};
  return {pivotPoint.x - pivot.x * size.x, pivotPoint.y - pivot.y * size.y, size.x, size.y};
}

Vector2 UIRect::size() const {
  Rect r = rectInParent(Screen::width(), Screen::height());
  return {r.width, r.height};
}

Rect UIRect::ScreenRect() const { return ScreenRectAt(Screen::width(), Screen::height()); }

Rect UIRect::ScreenRectAt(int w, int h) const { return FrameOf(gameObject(), w, h).screenRect(); }

Frame UIRect::FrameAt(int w, int h) const { return FrameOf(gameObject(), w, h); }

Vector2 UIRect::ScreenToAnchoredPosition(Vector2 screen) const {
  Frame parent = ParentFrameOf(gameObject(), Screen::width(), Screen::height());
  AnchorBox a = Anchors(*this, parent.rect);
  Vector2 local = parent.Unmap(screen);
  return {local.x - a.reference.x, local.y - a.reference.y};
}

}  // namespace engine::ui
