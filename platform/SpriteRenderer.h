// SpriteRenderer: draws a sprite at its object's transform.
//
// Drawing order (see SoftwareRenderer): lower sortingOrder first; within one sorting order, far
// to near, i.e. larger world z first (a smaller z is nearer the viewer, so it is drawn on top);
// ties keep creation order. Each pixel is the sprite's texel × material colour × color.
//
// material(): the renderer's material, held by pointer; sharedMaterial() is the same pointer.
// Every renderer starts with the one Material::Default(), so writing material()->color there
// recolours every renderer that still has the default: give the renderer its own copy first
// (set_material(Material::Copy(*material()))). set_material() replaces the material for this
// renderer only; nullptr restores the default. Colour tint is `color` (default white).
//
// Two drawing-only settings, which every renderer of the draw list honours and which change
// neither bounds() nor picking:
//   orderInPlane  among sprites of equal sortingOrder and equal world z, a higher value is drawn
//                 later (on top); equal values keep creation order. Lets a game draw sprites
//                 that rest in one plane in the order it picks them.
//   drawScale     the quad is drawn grown (or shrunk) by this factor about its own centre, e.g.
//                 a lifted piece drawn slightly larger without touching its transform.
//
// bounds(): the world axis-aligned box of the sprite's quad after the full transform, tilt
// about x and y included (so a tilted sprite has depth); an inactive object or a renderer without
// a sprite has a zero-size box at the object's position.
#pragma once

#include "platform/Component.h"
#include "platform/Material.h"
#include "platform/Math.h"
#include "platform/Sprite.h"

namespace engine {

class SpriteRenderer : public Component {
 public:
  SpritePtr sprite;
  Color color = Color::white();
  int sortingOrder = 0;
  int orderInPlane = 0;
  float drawScale = 1;

  const MaterialPtr& material() const { return material_; }
  const MaterialPtr& sharedMaterial() const { return material_; }
  void set_material(MaterialPtr m) { material_ = m ? std::move(m) : Material::Default(); }

  Bounds bounds() const;
  // The sprite quad's four world corners: local (min.x, min.y), (max.x, min.y), (min.x, max.y), (max.x, max.y).
  void WorldCorners(Vector3 out[4]) const;

 private:
  MaterialPtr material_ = Material::Default();
};

}  // namespace engine
