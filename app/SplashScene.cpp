// The splash: the maker's picture fades in, stays, fades out; then the menu.
//
// The web build starts with only the splash's own files; the rest of the assets arrive while it
// shows. If they are not all in when the picture's time is up, the picture stays, with a bar that
// fills as they come, and the menu follows once they are in.
#include <algorithm>
#include <utility>

#include "app/Game.h"
#include "look/Look.h"
#include "app/SceneParts.h"
#include "app/SplashScene.h"
#include "platform/Assets.h"
#include "platform/GameObject.h"
#include "platform/ImageCodec.h"
#include "platform/Screen.h"
#include "platform/ScreenFade.h"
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

bool handOver = false;
}  // namespace

Rect SplashCover::Crop(int width, int height, float screenAspect) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  if (w <= 0 || h <= 0 || !(screenAspect > 0)) return {0, 0, w, h};
  if (w / h > screenAspect) {
    float cw = h * screenAspect;
    return {(w - cw) / 2, 0, cw, h};
  }
  float ch = w / screenAspect;
  return {0, (h - ch) / 2, w, ch};
}

// Nearer in the ratio of the shapes (a 1:1 screen is as far from 16:9 as from 9:16; it gets
// the wide one).
bool SplashCover::WantsTall(float screenAspect) { return screenAspect < 1; }

void SplashCover::Fit() {
  const int w = Screen::width(), h = Screen::height();
  Image* image = picture.get();
  if (!image || w <= 0 || h <= 0 || (w == width_ && h == height_)) return;
  width_ = w;
  height_ = h;
  const float aspect = static_cast<float>(w) / static_cast<float>(h);
  auto load = [](TexturePtr& t, const char* path) -> TexturePtr& {
    if (!t) t = ImageCodec::LoadTextureAsset(path);
    return t;
  };
  // Either picture rather than none. In the browser the tall one comes with the later assets and
  // is decoded by the browser only once they are all in: its file can be there before that, and
  // decoding it here would hold a phone's page up for most of a second.
  const bool tallIn = Assets::arrived() >= 1;
  auto tall = [&]() -> TexturePtr { return tallIn || tall_ ? load(tall_, "splash/splash_tall") : nullptr; };
  TexturePtr t = WantsTall(aspect) ? tall() : load(wide_, "splash/splash");
  if (!t) t = WantsTall(aspect) ? load(wide_, "splash/splash") : tall();
  if (!t) return;
  image->texture = nullptr;
  image->preserveAspect = false;
  image->sprite = Sprite::Create(t, Crop(t->width(), t->height(), aspect), {0.5f, 0.5f});
}

void SplashFade::LateUpdate() {
  Splash* s = splash.get();
  Image* p = picture.get();
  if (!s || !p) return;
  ScreenFade::Set(look::kSky, 1 - std::clamp(s->color.a, 0.0f, 1.0f));
  p->color.a = 1;
}

void SplashFade::OnDestroy() { ScreenFade::Clear(); }

void SplashCurtain::Update() {
  float rate = duration > 0 ? 1 / duration : 1000.0f;
  // Unscaled: the first-launch guide pauses the game under it.
  amount = std::max(0.0f, amount - Time::unscaledDeltaTime() * rate);
  ScreenFade::Set(look::kSky, amount);
  if (amount <= 0) GameObject::Destroy(&gameObject());
}

void SplashCurtain::OnDestroy() { ScreenFade::Clear(); }

void SplashHandOver::Update() {
  if (Splash* s = splash.get()) handOver = s->state >= 3;
}

bool TakeSplashHandOver() { return std::exchange(handOver, false); }

void BuildSplashCurtain() {
  GameObject::Create("SplashCurtain")->AddComponent<SplashCurtain>();
  ScreenFade::Set(look::kSky, 1);  // from the menu's first frame on
}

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
  // What the picture fades in from and out to: the menu's own sky, which the menu fades in from.
  NewMainCamera(look::kSky);
  BuildKeepers();
  handOver = false;

  GameObject* canvas = NewCanvas("Canvas");
  Image* picture = NewImage(canvas, "Splash", {0, 0}, Color::white(), 0);
  picture->GetComponent<UIRect>()->StretchToParent();
  auto* cover = canvas->AddComponent<SplashCover>();
  cover->picture = picture;
  cover->Fit();
  auto* splash = GameObject::Create("Splash")->AddComponent<Splash>();
  // Short: small children came to play, and a phone's first start should reach the menu fast.
  splash->animationTime = 0.4f;
  splash->stayTime = 0.6f;
  if (!picture->hasPicture()) return;
  splash->splashTexture = picture;
  splash->gameObject().AddComponent<SplashHandOver>()->splash = splash;
  auto* fade = splash->gameObject().AddComponent<SplashFade>();
  fade->splash = splash;
  fade->picture = picture;
  ScreenFade::Set(look::kSky, 1);  // the picture fades in from the sky, from the first frame on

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
