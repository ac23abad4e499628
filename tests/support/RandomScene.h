// A random scene for the renderer tests: a camera, sprites (plain, tinted, shadows, turned and
// tilted, several sorting orders) over random textures with holes, and a canvas of panels, a
// picture, a button and a label; Change() makes one random visible change (or none).
#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Sprite.h"
#include "platform/SpriteRenderer.h"
#include "platform/ui/Factory.h"

namespace testscene {

using namespace engine;

inline TexturePtr RandomTexture(std::mt19937& rng, int w, int h) {
  auto t = MakeTexture(w, h);
  std::uniform_int_distribution<int> byte(0, 255);
  bool holes = rng() % 2 == 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t a = holes ? static_cast<uint8_t>(byte(rng) < 80 ? 0 : byte(rng)) : 255;
      t->at(x, y) = {static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng)), a};
    }
  t->Apply();
  return t;
}

inline float Uniform(std::mt19937& rng, float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

inline Color RandomColor(std::mt19937& rng) {
  return {Uniform(rng, 0, 1), Uniform(rng, 0, 1), Uniform(rng, 0, 1), rng() % 3 == 0 ? Uniform(rng, 0, 1) : 1.0f};
}

// A scene of a camera, sprites (plain, tinted, shadows, tilted) and a canvas of UI.
struct Scene {
  Camera* camera = nullptr;
  std::vector<SpriteRenderer*> sprites;
  std::vector<TexturePtr> textures;
  std::vector<ui::Image*> images;
  std::vector<ui::Text*> texts;

  void AddSprite(std::mt19937& rng) {
    GameObject* go = GameObject::Create("Sprite " + std::to_string(sprites.size()));
    auto* r = go->AddComponent<SpriteRenderer>();
    const TexturePtr& tex = textures[rng() % textures.size()];
    r->sprite = Sprite::Create(tex, Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())),
                               {Uniform(rng, 0, 1), Uniform(rng, 0, 1)}, Uniform(rng, 20, 120));
    r->sortingOrder = static_cast<int>(rng() % 3);
    Move(rng, r);
    if (rng() % 3 == 0) r->color = RandomColor(rng);
    if (rng() % 5 == 0) r->color = {0, 0, 0, 0.4f};  // a shadow
    sprites.push_back(r);
  }

  static void Move(std::mt19937& rng, SpriteRenderer* r) {
    Transform& t = r->transform();
    t.set_position({Uniform(rng, -8, 8), Uniform(rng, -5, 5), Uniform(rng, -2, 2)});
    if (rng() % 2 == 0) {
      t.set_localRotation(Quaternion::Euler({rng() % 4 == 0 ? Uniform(rng, -40, 40) : 0.0f,
                                             rng() % 4 == 0 ? Uniform(rng, -40, 40) : 0.0f, Uniform(rng, -180, 180)}));
    }
    if (rng() % 3 == 0) t.set_localScale({Uniform(rng, 0.5f, 2), Uniform(rng, 0.5f, 2), 1});
  }

  void Build(std::mt19937& rng) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->transform().set_position({0, 0, -10});
    camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 5;
    camera->backgroundColor = {0.3f, 0.5f, 0.7f, 1};
    for (int i = 0; i < 4; ++i) textures.push_back(RandomTexture(rng, 8 + static_cast<int>(rng() % 90), 8 + static_cast<int>(rng() % 90)));
    for (int i = 0; i < 14; ++i) AddSprite(rng);
    GameObject* canvas = ui::NewCanvas("Canvas");
    for (int i = 0; i < 3; ++i) {
      ui::Image* img = ui::NewImage(canvas, "Panel " + std::to_string(i), {Uniform(rng, 60, 300), Uniform(rng, 40, 200)},
                                    RandomColor(rng), Uniform(rng, 0, 30));
      if (i == 1) img->sprite = Sprite::Create(textures[0], Rect(0, 0, static_cast<float>(textures[0]->width()),
                                                                 static_cast<float>(textures[0]->height())), {0.5f, 0.5f});
      img->GetComponent<ui::UIRect>()->set_anchoredPosition({Uniform(rng, -500, 500), Uniform(rng, -300, 300)});
      images.push_back(img);
    }
    ui::Button* b = ui::NewButton(canvas, "Start", "Start", {240, 100});
    b->GetComponent<ui::UIRect>()->set_anchoredPosition({Uniform(rng, -400, 400), Uniform(rng, -250, 250)});
    texts.push_back(b->gameObject().GetComponentInChildren<ui::Text>());
    texts.push_back(ui::NewText(canvas, "Label", "Well done!", 48, {400, 80}, RandomColor(rng)));
  }

  // One random change of what is visible (or of nothing visible).
  void Change(std::mt19937& rng) {
    SpriteRenderer* r = sprites[rng() % sprites.size()];
    switch (rng() % 12) {
      case 0: Move(rng, r); break;
      case 1: {  // a small drag
        Vector3 p = r->transform().position();
        r->transform().set_position({p.x + Uniform(rng, -0.3f, 0.3f), p.y + Uniform(rng, -0.3f, 0.3f), p.z});
        break;
      }
      case 2: r->color = RandomColor(rng); break;
      case 3: r->sortingOrder = static_cast<int>(rng() % 4); break;
      case 4: r->gameObject().SetActive(!r->gameObject().activeSelf()); break;
      case 5: {  // new pixels in a texture in use
        Texture& t = *textures[rng() % textures.size()];
        t.at(static_cast<int>(rng() % t.width()), static_cast<int>(rng() % t.height())) = {255, 0, 255, 255};
        t.Apply();
        break;
      }
      case 6: images[rng() % images.size()]->color = RandomColor(rng); break;
      case 7:
        images[rng() % images.size()]->GetComponent<ui::UIRect>()->set_anchoredPosition(
            {Uniform(rng, -500, 500), Uniform(rng, -300, 300)});
        break;
      case 8: texts[rng() % texts.size()]->set_text(rng() % 2 ? "Well done!" : "Again?"); break;
      case 9:
        if (rng() % 4 == 0) {
          camera->transform().set_position({Uniform(rng, -1, 1), Uniform(rng, -1, 1), -10});
        } else if (rng() % 2 == 0 && sprites.size() > 4) {
          GameObject::Destroy(&r->gameObject());
          sprites.erase(std::find(sprites.begin(), sprites.end(), r));
        } else {
          AddSprite(rng);
        }
        break;
      case 10: r->enabled() ? r->set_enabled(false) : r->set_enabled(true); break;
      default: break;  // nothing visible changes
    }
  }
};


}  // namespace testscene
