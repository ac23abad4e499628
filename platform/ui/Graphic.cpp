#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/GameObject.h"
#include "platform/ui/EventRouter.h"

namespace engine::ui {

Graphic::Graphic() { Install(); }

void Graphic::Awake() {
  if (!GetComponent<UIRect>()) gameObject().AddComponent<UIRect>();
}

namespace {

bool Contains(const Rect& outer, float x0, float y0, float x1, float y1) {
  return x0 >= outer.xMin() && y0 >= outer.yMin() && x1 <= outer.xMax() && y1 <= outer.yMax();
}

}  // namespace

void ClippedRoundedRect(const DrawContext& ctx, Rect r, float radius, Color c) {
  if (c.a <= 0 || r.width <= 0 || r.height <= 0) return;
  const Rect& clip = ctx.clip;
  float x0 = std::floor(r.xMin()), y0 = std::floor(r.yMin()), x1 = std::ceil(r.xMax()), y1 = std::ceil(r.yMax());
  if (Contains(clip, x0, y0, x1, y1)) {
    FillRoundedRect(*ctx.fb, r, radius, c);
    return;
  }
  Rect touched = Intersect({x0, y0, x1 - x0, y1 - y0}, clip);
  if (IsEmpty(touched)) return;
  // Partly clipped: draw the shape's coverage into a scratch image and blend only the visible
  // part of it, so the clip edge is straight and the shape's own corners stay rounded.
  int ix0 = static_cast<int>(touched.xMin()), iy0 = static_cast<int>(touched.yMin());
  int w = static_cast<int>(touched.width), h = static_cast<int>(touched.height);
  static Framebuffer scratch;
  static std::vector<uint8_t> mask;
  scratch.Resize(w, h);
  scratch.Clear({0, 0, 0, 0});
  FillRoundedRect(scratch, {r.x - ix0, r.y - iy0, r.width, r.height}, radius, Color::white());
  mask.resize(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = scratch.data()[i].a;
  BlendCoverage(*ctx.fb, ix0, iy0, mask.data(), w, h, c);
}

void ClippedQuad(const DrawContext& ctx, const TexturedParallelogram& q) {
  if (!q.texture || q.tint.a <= 0) return;
  float ax = q.axisU.x, ay = q.axisV.y;
  if (ax == 0 || ay == 0) return;
  float bx0 = std::min(q.origin.x, q.origin.x + ax), bx1 = std::max(q.origin.x, q.origin.x + ax);
  float by0 = std::min(q.origin.y, q.origin.y + ay), by1 = std::max(q.origin.y, q.origin.y + ay);
  if (Contains(ctx.clip, bx0, by0, bx1, by1)) {
    DrawTexturedParallelogram(*ctx.fb, q);
    return;
  }
  Rect vis = Intersect({bx0, by0, bx1 - bx0, by1 - by0}, ctx.clip);
  if (IsEmpty(vis)) return;
  // The visible part is again an axis-aligned quad: cut the parameter ranges and the UVs with it.
  float sa = (vis.xMin() - q.origin.x) / ax, sb = (vis.xMax() - q.origin.x) / ax;
  float ta = (vis.yMin() - q.origin.y) / ay, tb = (vis.yMax() - q.origin.y) / ay;
  float s0 = std::min(sa, sb), s1 = std::max(sa, sb), t0 = std::min(ta, tb), t1 = std::max(ta, tb);
  auto uvAt = [&](float s, float t) {
    return Vector2{q.uv0.x + (q.uvU.x - q.uv0.x) * s + (q.uvV.x - q.uv0.x) * t,
                   q.uv0.y + (q.uvU.y - q.uv0.y) * s + (q.uvV.y - q.uv0.y) * t};
  };
  TexturedParallelogram c = q;
  c.origin = {q.origin.x + ax * s0, q.origin.y + ay * t0};
  c.axisU = {ax * (s1 - s0), 0};
  c.axisV = {0, ay * (t1 - t0)};
  c.uv0 = uvAt(s0, t0);
  c.uvU = uvAt(s1, t0);
  c.uvV = uvAt(s0, t1);
  DrawTexturedParallelogram(*ctx.fb, c);
}

void ClippedMask(const DrawContext& ctx, int x, int y, const uint8_t* mask, int w, int h, Color c) {
  if (w <= 0 || h <= 0 || c.a <= 0) return;
  const Rect& clip = ctx.clip;
  if (Contains(clip, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + w), static_cast<float>(y + h))) {
    BlendCoverage(*ctx.fb, x, y, mask, w, h, c);
    return;
  }
  int cx0 = std::max(x, static_cast<int>(clip.xMin())), cy0 = std::max(y, static_cast<int>(clip.yMin()));
  int cx1 = std::min(x + w, static_cast<int>(clip.xMax())), cy1 = std::min(y + h, static_cast<int>(clip.yMax()));
  if (cx1 <= cx0 || cy1 <= cy0) return;
  static std::vector<uint8_t> part;
  int pw = cx1 - cx0, ph = cy1 - cy0;
  part.resize(static_cast<size_t>(pw) * ph);
  for (int j = 0; j < ph; ++j)
    std::copy_n(mask + static_cast<size_t>(cy0 - y + j) * w + (cx0 - x), pw, part.data() + static_cast<size_t>(j) * pw);
  BlendCoverage(*ctx.fb, cx0, cy0, part.data(), pw, ph, c);
}

}  // namespace engine::ui
