// Image: a picture or a plain rounded box filling its object's rectangle.
//
// With a `sprite` (its texture region) or a `texture` (the whole texture) it draws that picture,
// tinted by `color`, stretched over the rectangle or, with `preserveAspect`, fitted inside it and
// centred. A mirrored object (x scale -1) draws the picture mirrored. Pictures have square
// corners.
//
// Without either it draws a box of `color` with corners of `cornerRadius` canvas units
// (anti-aliased), optionally with an outline (`outlineWidth`, `outlineColor`, drawn under the
// fill, so it shows through a translucent fill) and a drop shadow (`shadowColor`, offset by
// `shadowOffset` canvas units; y up, so (0, -6) drops it below). A fully transparent colour
// draws nothing but still catches the pointer while `raycastTarget` is set, which makes
// invisible hit areas and click-blocking backdrops.
//
// The splash stretches one over the screen with StretchToParent() on its UIRect and animates
// `color.a`.
#pragma once

#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/ui/Graphic.h"

namespace engine::ui {

class Image : public Graphic {
 public:
  SpritePtr sprite;
  TexturePtr texture;
  bool preserveAspect = false;

  float cornerRadius = 0;
  float outlineWidth = 0;
  Color outlineColor = Color::black();
  Color shadowColor = Color::clear();
  Vector2 shadowOffset{0, -6};

  bool hasPicture() const { return (sprite && sprite->texture) || texture; }
  void Draw(const DrawContext& ctx) override;
};

}  // namespace engine::ui
