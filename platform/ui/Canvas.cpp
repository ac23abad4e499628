#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/ui/Control.h"
#include "platform/ui/EventRouter.h"
#include "platform/ui/Graphic.h"

namespace engine::ui {

Canvas::Canvas() { Install(); }

float ExpandScale(float w, float h, Vector2 reference, bool turnsUpright) {
  float rw = reference.x > 0 ? reference.x : 1;
  float rh = reference.y > 0 ? reference.y : 1;
  if (turnsUpright && h > w && rw > rh) std::swap(rw, rh);
  return std::min(w / rw, h / rh);
}

float Canvas::ScaleFactor(int w, int h) const {
  float rw = referenceResolution.x > 0 ? referenceResolution.x : 1;
  float rh = referenceResolution.y > 0 ? referenceResolution.y : 1;
  float sw = w / rw, sh = h / rh;
  float s = 1;
  switch (scaleMode) {
    case ScaleMode::Expand:
      s = ExpandScale(static_cast<float>(w), static_cast<float>(h), referenceResolution, turnsUpright);
      break;
    case ScaleMode::MatchWidthOrHeight: {
      float m = Mathf::Clamp01(matchWidthOrHeight);
      s = std::pow(sw, 1 - m) * std::pow(sh, m);
      break;
    }
    case ScaleMode::ConstantPixelSize: s = constantScale; break;
  }
  return s > 1e-4f ? s : 1e-4f;
}

float Canvas::scaleFactor() const { return ScaleFactor(Screen::width(), Screen::height()); }

Vector2 Canvas::SizeAt(int w, int h) const {
  float s = ScaleFactor(w, h);
  return {w / s, h / s};
}

Frame CanvasFrameOf(const Canvas& c, int w, int h) {
  float s = c.ScaleFactor(w, h);
  Frame f;
  f.scale = {s, s};
  f.rect = {0, 0, w / s, h / s};
  return f;
}

std::vector<Canvas*> SortedCanvases() {
  std::vector<Canvas*> out;
  for (Canvas* c : GameObject::FindObjectsOfType<Canvas>()) {
    if (!c->enabled() || c->gameObject().markedForDestruction()) continue;
    bool nested = false;
    for (Transform* t = c->transform().parent(); t && !nested; t = t->parent())
      nested = t->gameObject().GetComponent<Canvas>() != nullptr;
    if (!nested) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

namespace {

Rect PixelAligned(const Rect& r) {
  float x0 = std::round(r.xMin()), y0 = std::round(r.yMin());
  float x1 = std::round(r.xMax()), y1 = std::round(r.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void DrawTree(GameObject& go, Frame frame, DrawContext ctx) {
  if (!go.activeSelf() || go.markedForDestruction()) return;
  if (Control* c = go.GetComponent<Control>(); c && c->enabled()) {
    if (!c->interactable) {
      ctx.multiply.a *= c->disabledAlpha;
    } else if (c->pressed() && c->pointerInside() && c->showsPressFeedback()) {
      // Shrink about the centre and darken, for this object and everything on it.
      float k = c->pressedScale;
      Vector2 centre = frame.Map(frame.rect.center());
      frame.origin = centre + (frame.origin - centre) * k;
      frame.scale = frame.scale * k;
      ctx.multiply = ctx.multiply * c->pressedTint;
    }
  }
  ctx.frame = frame;
  for (auto& comp : go.components()) {
    auto* g = dynamic_cast<Graphic*>(comp.get());
    if (g && g->enabled()) g->Draw(ctx);
  }
  if (go.GetComponent<RectClip>()) {
    ctx.clip = Intersect(ctx.clip, PixelAligned(ctx.ToFb(frame.screenRect())));
    if (IsEmpty(ctx.clip)) return;
  }
  for (Transform* child : go.transform().children()) {
    GameObject& cg = child->gameObject();
    DrawTree(cg, ChildFrame(frame, cg), ctx);
  }
}

}  // namespace

void DrawCanvases(Framebuffer& fb) {
  if (fb.width() <= 0 || fb.height() <= 0) return;
  for (Canvas* c : SortedCanvases()) {
    DrawContext ctx;
    ctx.fb = &fb;
    ctx.clip = {0, 0, static_cast<float>(fb.width()), static_cast<float>(fb.height())};
    GameObject& root = c->gameObject();
    Frame frame = CanvasFrameOf(*c, fb.width(), fb.height());
    ctx.frame = frame;
    // The canvas object's own graphics (a full-screen tint, say) draw under its children.
    for (auto& comp : root.components()) {
      auto* g = dynamic_cast<Graphic*>(comp.get());
      if (g && g->enabled()) g->Draw(ctx);
    }
    for (Transform* child : root.transform().children()) {
      GameObject& cg = child->gameObject();
      DrawTree(cg, ChildFrame(frame, cg), ctx);
    }
  }
}

}  // namespace engine::ui
