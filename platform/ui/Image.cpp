#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Image::Draw(const DrawContext& ctx) {
  const Frame& f = ctx.frame;
  Rect lr = f.rect;
  if (lr.width <= 0 || lr.height <= 0) return;
  Color tint = ctx.Tinted(color);

  if (hasPicture()) {
    const Texture* tex = sprite && sprite->texture ? sprite->texture.get() : texture.get();
    if (!tex || tex->width() == 0 || tex->height() == 0) return;
    Rect src = sprite && sprite->texture ? sprite->rect : Rect{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
    if (src.width <= 0 || src.height <= 0) return;
    if (preserveAspect) {
      float aspect = src.width / src.height;
      if (lr.width / lr.height > aspect) {
        float w = lr.height * aspect;
        lr = {lr.x + (lr.width - w) * 0.5f, lr.y, w, lr.height};
      } else {
        float h = lr.width / aspect;
        lr = {lr.x, lr.y + (lr.height - h) * 0.5f, lr.width, h};
      }
    }
    float u0 = src.x / tex->width(), v0 = src.y / tex->height();
    float u1 = src.xMax() / tex->width(), v1 = src.yMax() / tex->height();
    Vector2 bl = ctx.ToFb(f.Map({lr.xMin(), lr.yMin()}));
    Vector2 br = ctx.ToFb(f.Map({lr.xMax(), lr.yMin()}));
    Vector2 tl = ctx.ToFb(f.Map({lr.xMin(), lr.yMax()}));
    TexturedParallelogram q;
    q.texture = tex;
    q.origin = bl;
    q.axisU = br - bl;
    q.axisV = tl - bl;
    q.uv0 = {u0, v0};
    q.uvU = {u1, v0};
    q.uvV = {u0, v1};
    q.tint = tint;
    ClippedQuad(ctx, q);
    return;
  }

  Rect r = ctx.ToFb(f.screenRect());
  float s = std::min(std::fabs(f.scale.x), std::fabs(f.scale.y));
  float radius = cornerRadius * s;
  if (shadowColor.a > 0) {
    Rect sr{r.x + shadowOffset.x * s, r.y - shadowOffset.y * s, r.width, r.height};
    ClippedRoundedRect(ctx, sr, radius, ctx.Tinted(shadowColor));
  }
  float ow = outlineWidth * s;
  if (ow > 0 && outlineColor.a > 0) {
    ClippedRoundedRect(ctx, r, radius, ctx.Tinted(outlineColor));
    r = {r.x + ow, r.y + ow, r.width - 2 * ow, r.height - 2 * ow};
    radius = std::max(0.0f, radius - ow);
  }
  ClippedRoundedRect(ctx, r, radius, tint);
}

}  // namespace engine::ui
