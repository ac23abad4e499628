// The splash: the maker's picture fades in, stays, fades out; then the menu.
//
// The web build starts with only the splash's own files; the rest of the assets arrive while it
// shows. If they are not all in when the picture's time is up, the picture stays, with a bar that
// fills as they come, and the menu follows once they are in.
#include <algorithm>

#include "app/Game.h"
#include "app/SceneParts.h"
#include "app/SplashScene.h"
#include "platform/Assets.h"
#include "platform/ImageCodec.h"
#include "platform/Time.h"
#include "platform/ui/Factory.h"
#include "shell/Splash.h"

using namespace engine;
using namespace engine::ui;

namespace app {

namespace {
constexpr Vector2 kBar{520, 36};
constexpr float kBarInset = 6;
constexpr float kHoldAhead = 10;  // seconds: longer than any frame
}  // namespace

void AssetWait::Update() {
  Splash* s = splash.get();
  if (!s) return;
  float arrived = Assets::arrived();
  const float now = Time::time();
  if (s->state == 1) {
    if (holdFrom_ < 0) holdFrom_ = s->stateTime;  // the end of the picture's own time
    if (arrived < 1) {
      if (now >= holdFrom_) shown = true;
      // The splash moves on at the first frame past stateTime, whichever of us runs first in a
      // frame and however long the frame: keep it well ahead while waiting.
      s->stateTime = now + kHoldAhead;
      holding_ = true;
    } else if (holding_) {
      s->stateTime = std::max(holdFrom_, now);  // in: the usual course from here
      holding_ = false;
    }
  }
  if (UIRect* b = bar.get()) b->gameObject().SetActive(shown && arrived < 1);
  if (UIRect* f = fill.get()) {
    float inner = kBar.x - 2 * kBarInset;
    f->Place(Anchor::Left, {kBarInset, 0}, {std::max(kBar.y - 2 * kBarInset, inner * arrived), kBar.y - 2 * kBarInset});
  }
}

void BuildSplash() {
  // The sky of the picture fills the bands a screen of another shape leaves.
  NewMainCamera(Color::FromBytes(94, 195, 247));
  BuildKeepers();

  GameObject* canvas = NewCanvas("Canvas");
  Image* picture = NewImage(canvas, "Splash", {0, 0}, Color::white(), 0);
  picture->texture = ImageCodec::LoadTextureAsset("splash/splash");
  picture->preserveAspect = true;
  picture->GetComponent<UIRect>()->StretchToParent();
  auto* splash = GameObject::Create("Splash")->AddComponent<Splash>();
  // Short: small children came to play, and a phone's first start should reach the menu fast.
  splash->animationTime = 0.4f;
  splash->stayTime = 0.6f;
  if (!picture->hasPicture()) return;
  splash->splashTexture = picture;

  // Drawn shapes only: the font is among the assets still on their way.
  Image* bar = NewImage(canvas, "AssetsBar", kBar, Color(1, 0.97f, 0.9f, 0.95f), kBar.y / 2);
  bar->raycastTarget = false;
  bar->GetComponent<UIRect>()->Place(Anchor::Bottom, {0, 70}, kBar);
  Image* fill = NewImage(&bar->gameObject(), "Fill", {0, 0}, Color::FromBytes(76, 175, 80), (kBar.y - 2 * kBarInset) / 2);
  fill->raycastTarget = false;
  bar->gameObject().SetActive(false);
  auto* wait = splash->gameObject().AddComponent<AssetWait>();
  wait->splash = splash;
  wait->bar = bar->GetComponent<UIRect>();
  wait->fill = fill->GetComponent<UIRect>();
}

}  // namespace app
