#include "app/DemoScene.h"

#include <memory>
#include <utility>

#include "platform/Camera.h"
#include "platform/ImageCodec.h"
#include "platform/ui/PointerEvents.h"
#include "platform/SpriteRenderer.h"
#include "platform/ui/Factory.h"

using namespace engine;

namespace app {

namespace {

class Draggable : public PointerTarget {
 public:
  int index = 0;
  Vector3 grab;
  std::function<void(int, Vector3)> dropped;

  void OnPointerDown(const PointerEvent& e) override {
    grab = transform().position() - Vector3(e.worldPosition.x, e.worldPosition.y, 0);
    if (auto* r = GetComponent<SpriteRenderer>()) r->sortingOrder = 10;
  }
  void OnPointerDrag(const PointerEvent& e) override { Follow(e); }
  void OnPointerUp(const PointerEvent& e) override {
    // The last move may come in the same frame as the release: follow it before letting go.
    Follow(e);
    if (auto* r = GetComponent<SpriteRenderer>()) r->sortingOrder = 2;
    if (dropped) dropped(index, transform().position());
  }

 private:
  void Follow(const PointerEvent& e) {
    Vector3 p = transform().position();
    transform().set_position({e.worldPosition.x + grab.x, e.worldPosition.y + grab.y, p.z});
  }
};

TexturePtr SolidTexture(int w, int h, Color c) {
  auto t = MakeTexture(w, h, "tile");
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool border = x < 6 || y < 6 || x >= w - 6 || y >= h - 6;
      t->SetPixel(x, y, border ? Color(1, 1, 1, 1) : c);
    }
  t->Apply();
  return t;
}

}  // namespace

DemoObjects BuildDemoScene(DemoEvents events, const std::string& greeting) {
  DemoObjects demo;
  GameObject* camObj = GameObject::Create("Main Camera");
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = 5;
  cam->backgroundColor = {0.55f, 0.80f, 0.95f, 1};
  camObj->transform().set_position({0, 0, -10});

  if (TexturePtr pic = ImageCodec::LoadTextureAsset("pictures/01_lion")) {
    GameObject* bg = GameObject::Create("Picture");
    auto* r = bg->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Create(pic, {0, 0, static_cast<float>(pic->width()), static_cast<float>(pic->height())},
                               {0.5f, 0.5f}, pic->height() / 7.0f);
    bg->transform().set_position({0, 0, 1});
  }

  const Color colours[3] = {{0.95f, 0.35f, 0.35f, 1}, {0.35f, 0.75f, 0.40f, 1}, {0.30f, 0.50f, 0.95f, 1}};
  for (int i = 0; i < 3; ++i) {
    GameObject* s = GameObject::Create("Sprite " + std::to_string(i));
    auto* r = s->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Create(SolidTexture(120, 120, colours[i]), {0, 0, 120, 120}, {0.5f, 0.5f}, 100);
    r->sortingOrder = 2;
    s->transform().set_position({-3.0f + 3.0f * i, -2.5f, 0});
    auto* d = s->AddComponent<Draggable>();
    d->index = i;
    d->dropped = events.dropped;
    demo.sprites.push_back(s);
  }

  GameObject* canvas = ui::NewCanvas("Canvas");
  ui::Text* label = ui::NewText(canvas, "Label", greeting, 40, {900, 70});
  label->GetComponent<ui::UIRect>()->Place(ui::Anchor::Top, {0, -30}, {900, 70});
  ui::Button* button = ui::NewButton(canvas, "Button", "Tap me", {260, 110});
  button->GetComponent<ui::UIRect>()->Place(ui::Anchor::TopRight, {-30, -30}, {260, 110});
  demo.button = &button->gameObject();
  demo.label = label;

  auto clicks = std::make_shared<int>(0);
  Ref<ui::Text> labelRef(label);
  auto clicked = std::move(events.clicked);
  button->onClick.AddListener([clicks, labelRef, clicked] {
    ++*clicks;
    if (auto* l = labelRef.get()) l->set_text("Clicked " + std::to_string(*clicks) + (*clicks == 1 ? " time" : " times"));
    if (clicked) clicked(*clicks);
  });
  return demo;
}

Vector2 DemoButtonCenter(const DemoObjects& demo) {
  GameObject* b = demo.button.get();
  auto* rect = b ? b->GetComponent<ui::UIRect>() : nullptr;
  return rect ? rect->ScreenRect().center() : Vector2{0, 0};
}

Vector2 DemoSpriteCenter(const DemoObjects& demo, int index) {
  if (index < 0 || index >= static_cast<int>(demo.sprites.size())) return {0, 0};
  GameObject* s = demo.sprites[index].get();
  auto* r = s ? s->GetComponent<SpriteRenderer>() : nullptr;
  Camera* cam = Camera::main();
  if (!r || !cam) return {0, 0};
  Vector3 p = cam->WorldToScreenPoint(r->bounds().center);
  return {p.x, p.y};
}

}  // namespace app
