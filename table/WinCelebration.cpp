#include "table/WinCelebration.h"

#include <cmath>

#include "look/Look.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "shell/Comfort.h"

using namespace engine;

namespace app {

namespace {
// Overshoots a little and settles: 0 → 1 over t in 0..1.
float BackOut(float t) {
  t = std::clamp(t, 0.0f, 1.0f) - 1;
  const float k = 2.2f;
  return 1 + t * t * ((k + 1) * t + k);
}
void Scale(const Ref<GameObject>& go, float s) {
  if (GameObject* g = go.get()) g->transform().set_localScale({s, s, 1});
}
}  // namespace

void WinCelebration::Begin() {
  age_ = 0;
  calm_ = CalmMode();
  Camera* cam = Camera::main();
  if (!cam || calm_) return;
  if (!white_) {
    white_ = MakeTexture(4, 4, "confetti");
    for (int i = 0; i < 16; ++i) white_->data()[i] = {255, 255, 255, 255};
    white_->Apply();
  }
  const Color colours[] = {look::kOrange, look::kGreen, look::kPink, look::kBlue, {1.0f, 0.86f, 0.2f, 1}};
  Vector3 c = cam->transform().position();
  float halfH = cam->orthographicSize, halfW = halfH * cam->aspect();
  float bit = halfH * 0.035f;  // a bit's short side in world units
  for (int i = 0; i < pieces; ++i) {
    GameObject* o = GameObject::Create("Confetti");
    // Spread over the width, starting above the view at staggered heights.
    o->transform().set_position({c.x + Random::Range(-halfW, halfW), c.y + halfH + Random::Range(0.0f, halfH * 1.2f), -2});
    o->transform().set_localScale({1, Random::Range(1.4f, 2.4f), 1});
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Create(white_, {0, 0, 4, 4}, {0.5f, 0.5f}, 4 / bit);
    r->color = colours[i % 5];
    r->sortingOrder = 8;
    bits_.push_back({o, {Random::Range(-0.1f, 0.1f) * halfH, -Random::Range(0.45f, 0.8f) * halfH, 0},
                     Random::Range(-360.0f, 360.0f), Random::Range(0.0f, 6.28f)});
  }
  Scale(banner, 0.2f);
}

void WinCelebration::LateUpdate() {
  GameController* g = game.get();
  bool won = g && g->gameFinished && g->winUI && g->winUI->activeInHierarchy();
  if (!won) {
    if (age_ >= 0) {  // a new puzzle started: tidy up
      for (Bit& b : bits_)
        if (GameObject* o = b.object.get()) GameObject::Destroy(o);
      bits_.clear();
      Scale(banner, 1);
      Scale(next, 1);
      age_ = -1;
    }
    return;
  }
  if (age_ < 0) Begin();
  float dt = Time::deltaTime();
  age_ += dt;
  // Calm: the banner simply stands there (the picture's own fade is the only change) and the
  // button keeps still.
  if (!calm_) {
    Scale(banner, 0.2f + 0.8f * BackOut(age_ / 0.6f));
    // Nods by growing only, so it is never smaller than a finger needs.
    if (age_ > 1.2f) Scale(next, 1 + 0.03f * (1 + std::sin((age_ - 1.2f) * 5.0f)));
  }
  for (Bit& b : bits_) {
    GameObject* o = b.object.get();
    if (!o) continue;
    Transform& t = o->transform();
    b.sway += dt * 3;
    Vector3 p = t.position() + b.velocity * dt;
    p.x += std::sin(b.sway) * dt * 0.3f * std::abs(b.velocity.y);
    t.set_position(p);
    t.Rotate(0, 0, b.spin * dt);
    if (age_ > seconds) GameObject::Destroy(o);
  }
  if (age_ > seconds) bits_.clear();
}

}  // namespace app
