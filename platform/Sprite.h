// Sprite: a region of a texture with a pivot and a pixel density.
//
// rect is in texture pixels (x, y = bottom-left); pivot is normalised within the rect ((0, 0) =
// bottom-left, (0.5, 0.5) = centre, (0, 1) = top-left); pixelsPerUnit converts texture pixels to
// world units. In the sprite's local space the rect spans
//   x: -pivot.x·w/ppu .. (1 - pivot.x)·w/ppu,   y: -pivot.y·h/ppu .. (1 - pivot.y)·h/ppu.
// Sprites share their texture (TexturePtr) and are themselves shared (SpritePtr).
#pragma once

#include <memory>
#include <string>

#include "platform/Math.h"
#include "platform/Texture.h"

namespace engine {

struct Sprite {
  TexturePtr texture;
  Rect rect;
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.0f;
  std::string name;

  static std::shared_ptr<Sprite> Create(TexturePtr texture, Rect rect, Vector2 pivot, float pixelsPerUnit = 100.0f);
  // Size of the rect in world units.
  Vector2 worldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
  // The rect's corners in the sprite's local space (see above): bottom-left and top-right.
  Vector2 localMin() const { return {-pivot.x * rect.width / pixelsPerUnit, -pivot.y * rect.height / pixelsPerUnit}; }
  Vector2 localMax() const { return localMin() + worldSize(); }
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
