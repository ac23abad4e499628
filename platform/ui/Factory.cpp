#include "platform/ui/Factory.h"

#include <algorithm>

namespace engine::ui {

GameObject* NewCanvas(const std::string& name, int sortingOrder) {
  GameObject* go = GameObject::Create(name);
  go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  return go;
}

UIRect* NewRect(GameObject* parent, const std::string& name, Vector2 size) {
  GameObject* go = GameObject::Create(name);
  if (parent) go->transform().SetParent(&parent->transform(), false);
  UIRect* r = go->AddComponent<UIRect>();
  r->sizeDelta = size;
  return r;
}

Image* NewImage(GameObject* parent, const std::string& name, Vector2 size, Color color, float cornerRadius) {
  UIRect* r = NewRect(parent, name, size);
  Image* img = r->gameObject().AddComponent<Image>();
  img->color = color;
  img->cornerRadius = cornerRadius;
  return img;
}

Text* NewText(GameObject* parent, const std::string& name, const std::string& text, float fontSize, Vector2 size,
              Color color) {
  UIRect* r = NewRect(parent, name, size);
  Text* t = r->gameObject().AddComponent<Text>();
  t->set_text(text);
  t->fontSize = fontSize;
  t->color = color;
  return t;
}

Button* NewButton(GameObject* parent, const std::string& name, const std::string& label, Vector2 size) {
  Image* face = NewImage(parent, name, size, Style::kButton, std::min(Style::kRadius, size.y * 0.5f));
  face->shadowColor = Style::kShadow;
  Button* b = face->gameObject().AddComponent<Button>();
  Text* t = NewText(&face->gameObject(), "Label", label, std::clamp(size.y * 0.42f, 14.0f, 64.0f), {0, 0},
                    Style::kButtonText);
  t->GetComponent<UIRect>()->Place(Anchor::Stretch, {0, 0}, {-16, -8});
  t->fontStyle = FontStyle::Bold;
  t->bestFit = true;
  t->minFontSize = 12;
  return b;
}

Toggle* NewToggle(GameObject* parent, const std::string& name, Vector2 size, bool on) {
  float side = std::min(size.x, size.y);
  Image* box = NewImage(parent, name, size, Color::white(), side * 0.25f);
  box->outlineWidth = std::max(2.0f, side * 0.06f);
  box->outlineColor = Style::kAccent;
  box->shadowColor = Style::kShadow;
  box->shadowOffset = {0, -4};
  Toggle* t = box->gameObject().AddComponent<Toggle>();
  Image* check = NewImage(&box->gameObject(), "Checkmark", {0, 0}, Style::kAccent, side * 0.16f);
  check->GetComponent<UIRect>()->Place(Anchor::Stretch, {0, 0}, {-side * 0.4f, -side * 0.4f});
  check->raycastTarget = false;
  t->graphic = Ref<Graphic>(check);
  t->SetIsOnWithoutNotify(on);
  return t;
}

Slider* NewSlider(GameObject* parent, const std::string& name, Vector2 size, float minValue, float maxValue,
                  bool wholeNumbers) {
  // The whole rectangle catches the pointer (a transparent image), so a thin track is easy to hit.
  Image* hit = NewImage(parent, name, size, Color::clear(), 0);
  GameObject* root = &hit->gameObject();
  Slider* s = root->AddComponent<Slider>();
  s->minValue = minValue;
  s->maxValue = maxValue;
  s->wholeNumbers = wholeNumbers;
  float h = size.y, track = size.y * 0.4f;

  Image* bg = NewImage(root, "Background", {0, 0}, Style::kTrack, track * 0.5f);
  bg->GetComponent<UIRect>()->Place(Anchor::Stretch, {0, 0}, {0, track - h});
  bg->raycastTarget = false;

  UIRect* fillArea = NewRect(root, "Fill Area", {0, 0});
  fillArea->Place(Anchor::Stretch, {0, 0}, {-h, track - h});
  Image* fill = NewImage(&fillArea->gameObject(), "Fill", {0, 0}, Style::kAccent, track * 0.5f);
  UIRect* fr = fill->GetComponent<UIRect>();
  fr->anchorMin = {0, 0};
  fr->anchorMax = {0, 1};
  fr->pivot = {0, 0.5f};
  // From the track's left end to the handle's centre.
  fr->sizeDelta = {h * 0.5f, 0};
  fr->set_anchoredPosition({-h * 0.5f, 0});
  fill->raycastTarget = false;

  UIRect* handleArea = NewRect(root, "Handle Slide Area", {0, 0});
  handleArea->Place(Anchor::Stretch, {0, 0}, {-h, 0});
  Image* handle = NewImage(&handleArea->gameObject(), "Handle", {h, 0}, Color::white(), h * 0.5f);
  UIRect* hr = handle->GetComponent<UIRect>();
  hr->anchorMin = {0, 0};
  hr->anchorMax = {0, 1};
  hr->sizeDelta = {h, 0};
  handle->outlineWidth = std::max(2.0f, h * 0.06f);
  handle->outlineColor = Style::kAccent;
  handle->shadowColor = Style::kShadow;
  handle->shadowOffset = {0, -4};
  handle->raycastTarget = false;

  s->fillRect = Ref<UIRect>(fr);
  s->handleRect = Ref<UIRect>(hr);
  s->SetValueWithoutNotify(minValue);
  return s;
}

InputField* NewInputField(GameObject* parent, const std::string& name, Vector2 size, const std::string& placeholder) {
  Image* box = NewImage(parent, name, size, Color::white(), std::min(18.0f, size.y * 0.5f));
  box->outlineWidth = 3;
  box->outlineColor = Style::kTrack;
  InputField* f = box->gameObject().AddComponent<InputField>();
  float fs = std::clamp(size.y * 0.5f, 14.0f, 64.0f);
  Text* ph = NewText(&box->gameObject(), "Placeholder", placeholder, fs, {0, 0}, Color{0.55f, 0.52f, 0.48f, 1});
  ph->GetComponent<UIRect>()->Place(Anchor::Stretch, {0, 0}, {-24, -8});
  ph->wrap = false;
  ph->bestFit = true;
  Text* t = NewText(&box->gameObject(), "Text", "", fs, {0, 0});
  t->GetComponent<UIRect>()->Place(Anchor::Stretch, {0, 0}, {-24, -8});
  t->wrap = false;
  t->fontStyle = FontStyle::Bold;
  f->placeholder = Ref<Text>(ph);
  f->textComponent = Ref<Text>(t);
  f->SetTextWithoutNotify("");
  return f;
}

ScrollRect* NewScrollView(GameObject* parent, const std::string& name, Vector2 size, float contentWidth) {
  Image* hit = NewImage(parent, name, size, Color::clear(), 0);
  ScrollRect* s = hit->gameObject().AddComponent<ScrollRect>();
  UIRect* viewport = NewRect(&hit->gameObject(), "Viewport", {0, 0});
  viewport->StretchToParent();
  viewport->gameObject().AddComponent<RectClip>();
  UIRect* content = NewRect(&viewport->gameObject(), "Content", {0, 0});
  content->anchorMin = {0, 0};
  content->anchorMax = {0, 1};
  content->pivot = {0, 0.5f};
  content->sizeDelta = {contentWidth, 0};
  s->viewport = Ref<UIRect>(viewport);
  s->content = Ref<UIRect>(content);
  return s;
}

}  // namespace engine::ui
