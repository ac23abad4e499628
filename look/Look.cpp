#include "look/Look.h"

#include <map>

#include "platform/ImageCodec.h"
#include "platform/ui/Factory.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/ScreenShade.h"
#include "platform/ui/UIRect.h"

using namespace engine;
using namespace engine::ui;

namespace app::look {

TexturePtr Icon(const std::string& name) {
  static std::map<std::string, TexturePtr> cache;
  auto [it, fresh] = cache.try_emplace(name);
  if (fresh) it->second = ImageCodec::LoadTextureAsset("ui/icons/" + name);
  return it->second;
}

namespace {
Image* IconImage(GameObject* parent, const std::string& icon, float side) {
  Image* img = NewImage(parent, "Icon", {side, side}, Color::white(), 0);
  img->texture = Icon(icon);
  img->preserveAspect = true;
  img->raycastTarget = false;
  return img;
}

Image* RoundFace(GameObject* parent, const std::string& name, Color face, float size) {
  Image* body = NewImage(parent, name, {size, size}, face, size * 0.5f);
  body->shadowColor = kShadow;
  body->shadowOffset = {0, -6};
  body->outlineWidth = 4;
  body->outlineColor = Color::white();
  return body;
}
}  // namespace

Button* IconButton(GameObject* parent, const std::string& name, const std::string& icon, Color face, float size) {
  Image* body = RoundFace(parent, name, face, size);
  Button* b = body->gameObject().AddComponent<Button>();
  IconImage(&body->gameObject(), icon, size * 0.62f);
  return b;
}

HoldButton* HoldIconButton(GameObject* parent, const std::string& name, const std::string& icon, Color face,
                           float size) {
  Image* body = RoundFace(parent, name, face, size);
  auto* b = body->gameObject().AddComponent<HoldButton>();
  b->holdSeconds = kHoldSeconds;
  // Under the icon, a disc that grows from the centre to the rim while the press holds.
  Image* fill = NewImage(&body->gameObject(), "Fill", {0, 0}, kOrange, size * 0.5f);
  fill->raycastTarget = false;
  fill->gameObject().SetActive(false);
  b->fill = fill->GetComponent<UIRect>();
  b->fillSize = {size, size};
  IconImage(&body->gameObject(), icon, size * 0.62f);
  return b;
}

Button* WordButton(GameObject* parent, const std::string& name, const std::string& label, Vector2 size, Color face,
                   const std::string& icon) {
  Button* b = NewButton(parent, name, label, size);
  auto* body = b->GetComponent<Image>();
  body->color = face;
  body->cornerRadius = size.y * 0.5f;
  body->shadowColor = kShadow;
  body->outlineWidth = 4;
  body->outlineColor = Color::white();
  Text* t = b->gameObject().transform().Find("Label")->gameObject().GetComponent<Text>();
  t->color = kInk;
  if (!icon.empty()) {
    float side = size.y * 0.7f;
    Image* img = IconImage(&b->gameObject(), icon, side);
    img->GetComponent<UIRect>()->Place(Anchor::Left, {size.y * 0.25f, 0}, {side, side});
    t->GetComponent<UIRect>()->Place(Anchor::Stretch, {side * 0.5f, 0}, {-side - 24, -8});
  }
  return b;
}

Image* Panel(GameObject* parent, const std::string& name, Vector2 size) {
  Image* p = NewImage(parent, name, size, kPanel, 36);
  p->shadowColor = kShadow;
  p->shadowOffset = {0, -10};
  p->outlineWidth = 6;
  p->outlineColor = kOrange;
  return p;
}

Text* Label(GameObject* parent, const std::string& name, const std::string& text, float fontSize, Vector2 size,
            Color color) {
  Text* t = NewText(parent, name, text, fontSize, size, color);
  t->fontStyle = FontStyle::Bold;
  return t;
}

Image* Dimmer(GameObject* parent, const std::string& name) {
  Image* d = NewImage(parent, name, {0, 0}, kDim, 0);
  d->GetComponent<UIRect>()->StretchToParent();
  d->gameObject().AddComponent<ScreenShade>()->color = kDim;  // the banner dims with the rest
  return d;
}

}  // namespace app::look
