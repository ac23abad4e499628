/*
 * Builds sprites and places their quads in the world. WorldCorners sends the sprite's local
 * corners through the object's current matrix, and bounds() folds those four points into an
 * axis-aligned box; neither result is cached.
 */
#include "platform/SpriteRenderer.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  // Zero, negative or NaN falls back to 100, because localMin and worldSize divide by this value.
  s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  return s;
}

const std::shared_ptr<Material>& Material::Default() {
  static const std::shared_ptr<Material> m = std::make_shared<Material>();
  return m;
}

void SpriteRenderer::WorldCorners(Vector3 out[4]) const {
  Matrix4x4 m = transform().localToWorldMatrix();
  Vector2 mn = sprite ? sprite->localMin() : Vector2{};
  Vector2 mx = sprite ? sprite->localMax() : Vector2{};
  out[0] = m.MultiplyPoint({mn.x, mn.y, 0});
  out[1] = m.MultiplyPoint({mx.x, mn.y, 0});
  out[2] = m.MultiplyPoint({mn.x, mx.y, 0});
  out[3] = m.MultiplyPoint({mx.x, mx.y, 0});
}

Bounds SpriteRenderer::bounds() const {
  Bounds b;
  if (!sprite || !gameObject().activeInHierarchy()) {
    b.center = transform().position();
    return b;
  }
  Vector3 c[4];
  WorldCorners(c);
  // Starting from a real corner keeps the world origin out of the box.
  Vector3 mn = c[0], mx = c[0];
  for (int i = 1; i < 4; ++i) {
    mn = Vector3::Min(mn, c[i]);
    mx = Vector3::Max(mx, c[i]);
  }
  b.SetMinMax(mn, mx);
  return b;
}

}  // namespace engine
