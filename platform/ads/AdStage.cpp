#include "platform/ads/AdStage.h"

#include <map>
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/ImageCodec.h"
#include "platform/Mixer.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/ui/Factory.h"
#include "platform/ui/ScreenShade.h"

namespace engine::ads::AdStage {

namespace {

using namespace engine::ui;

constexpr Color kBackdrop{0.95f, 0.97f, 1.0f, 1.0f};
constexpr Color kInk{0.24f, 0.18f, 0.14f, 1};
constexpr float kClose = 132;

struct Stage {
  Ref<GameObject> root;
  Ref<Image> banner;
  Ref<Image> shade;
  Ref<GameObject> full;
  Ref<Image> picture;
  Ref<GameObject> progress;
  Ref<UIRect> progressFill;
  const void* bannerOwner = nullptr;
  std::function<void(bool)> closed;
  bool showing = false;
  bool video = false;
  float elapsed = 0, seconds = 0;
  float savedTimeScale = 1, savedVolume = 1;
  std::map<const Creative*, std::pair<std::shared_ptr<const Creative>, TexturePtr>> pictures;
};

Stage& S();

void ApplyShade() {
  Image* shade = S().shade.get();
  if (!shade) return;
  Color c = ScreenShade::Now();
  shade->color = c;
  shade->gameObject().SetActive(c.a > 0);
}

Stage& S() {
  static Stage s;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    // A reset destroys the stage's objects; what it remembered goes with them.
    Runtime::Get().resetHooks.push_back([] { S() = Stage{}; });
  }
  return s;
}

TexturePtr PictureOf(const std::shared_ptr<const Creative>& c) {
  Stage& s = S();
  auto it = s.pictures.find(c.get());
  if (it != s.pictures.end()) return it->second.second;
  TexturePtr t = ImageCodec::Decode(c->bytes, "ad:" + c->image);
  if (s.pictures.size() > 16) s.pictures.clear();
  s.pictures[c.get()] = {c, t};
  return t;
}

// Advances a video and ends it.
class StageView : public Component {
 public:
  // Shades come and go between frames; the banner follows before it is drawn.
  void LateUpdate() override { ApplyShade(); }
  void Update() override {
    Stage& s = S();
    if (!s.showing) return;
    // Nothing beneath may start the game again while the ad is up (a pause key toggles the time).
    if (Time::timeScale() != 0) Time::set_timeScale(0);
    if (!s.video) return;
    s.elapsed += Time::unscaledDeltaTime();
    float share = s.seconds > 0 ? s.elapsed / s.seconds : 1;
    if (UIRect* fill = s.progressFill.get()) fill->anchorMax = {share < 1 ? share : 1, 1};
    if (s.elapsed >= s.seconds) End(true);
  }
  static void End(bool ended) {
    Stage& s = S();
    if (!s.showing) return;
    s.showing = false;
    if (GameObject* f = s.full.get()) f->SetActive(false);
    Time::set_timeScale(s.savedTimeScale);
    Mixer::Get().set_masterVolume(s.savedVolume);
    auto closed = std::move(s.closed);
    s.closed = nullptr;
    if (closed) closed(ended);
  }
};

void Build() {
  Stage& s = S();
  if (s.root) return;
  GameObject* root = NewCanvas("AdStage", kSortingOrder);
  // Ads come in the shapes the networks sell: the stage keeps the landscape reference both ways up.
  root->GetComponent<Canvas>()->turnsUpright = false;
  GameObject::DontDestroyOnLoad(root);
  root->AddComponent<StageView>();
  s.root = root;

  Image* banner = NewImage(root, "AdBanner", {728, 90}, Color::white(), 10);
  banner->preserveAspect = true;
  banner->gameObject().SetActive(false);
  s.banner = banner;
  Image* shade = NewImage(&banner->gameObject(), "AdBannerShade", {0, 0}, Color{0, 0, 0, 0}, 10);
  shade->GetComponent<UIRect>()->StretchToParent();
  shade->raycastTarget = false;
  s.shade = shade;
  ApplyShade();

  Image* full = NewImage(root, "AdFullScreen", {0, 0}, kBackdrop, 0);
  full->GetComponent<UIRect>()->StretchToParent();
  s.full = &full->gameObject();

  Image* picture = NewImage(&full->gameObject(), "AdPicture", {0, 0}, Color::white(), 0);
  picture->preserveAspect = true;
  picture->raycastTarget = false;
  UIRect* pr = picture->GetComponent<UIRect>();
  pr->Place(Anchor::Stretch, {0, 0}, {-120, -120});
  s.picture = picture;

  Text* badge = NewText(&full->gameObject(), "AdBadge", "Ad", 30, {80, 44}, kInk);
  badge->GetComponent<UIRect>()->Place(Anchor::TopLeft, {20, -16}, {80, 44});

  Button* close = NewButton(&full->gameObject(), "AdClose", "", {kClose, kClose});
  close->GetComponent<UIRect>()->Place(Anchor::Top, {0, -22}, {kClose, kClose});
  if (Image* face = close->GetComponent<Image>()) {
    face->color = Color::white();
    face->cornerRadius = kClose / 2;
  }
  Image* cross = NewImage(&close->gameObject(), "Icon", {kClose * 0.6f, kClose * 0.6f}, kInk, 0);
  cross->texture = ImageCodec::LoadTextureAsset("ui/icons/close");
  if (cross->texture) cross->color = Color::white();
  cross->preserveAspect = true;
  cross->raycastTarget = false;
  close->onClick.AddListener([] { Close(); });

  Image* bar = NewImage(&full->gameObject(), "AdProgress", {640, 18}, {1, 1, 1, 0.8f}, 9);
  bar->GetComponent<UIRect>()->Place(Anchor::Bottom, {0, 24}, {640, 18});
  bar->raycastTarget = false;
  Image* fill = NewImage(&bar->gameObject(), "AdProgressFill", {0, 0}, {0.36f, 0.75f, 0.36f, 1}, 9);
  fill->raycastTarget = false;
  fill->GetComponent<UIRect>()->StretchToParent();
  s.progress = &bar->gameObject();
  s.progressFill = fill->GetComponent<UIRect>();

  full->gameObject().SetActive(false);
}

}  // namespace

bool ShowBanner(const void* owner, const std::shared_ptr<const Creative>& creative, Vector2 size) {
  if (!creative) return false;
  TexturePtr t = PictureOf(creative);
  if (!t) return false;
  Build();
  Stage& s = S();
  Image* b = s.banner.get();
  if (!b) return false;
  b->texture = t;
  b->GetComponent<UIRect>()->Place(Anchor::Bottom, {0, 3}, size);
  b->gameObject().SetActive(true);
  s.bannerOwner = owner;
  return true;
}

void HideBanner(const void* owner) {
  Stage& s = S();
  if (s.bannerOwner != owner) return;
  if (Image* b = s.banner.get()) b->gameObject().SetActive(false);
  s.bannerOwner = nullptr;
}

bool bannerShowing() {
  Stage& s = S();
  Image* b = s.banner.get();
  return b && b->gameObject().activeSelf();
}

const void* bannerOwner() { return S().bannerOwner; }

Color bannerShade() {
  Image* shade = S().shade.get();
  return shade && shade->gameObject().activeSelf() ? shade->color : Color{0, 0, 0, 0};
}

bool ShowFullScreen(const std::shared_ptr<const Creative>& creative, bool video, std::function<void(bool)> closed) {
  Stage& s = S();
  if (s.showing || !creative) return false;
  TexturePtr t = PictureOf(creative);
  if (!t) return false;
  Build();
  if (!s.full || !s.picture) return false;
  s.picture->texture = t;
  s.video = video;
  s.elapsed = 0;
  s.seconds = creative->seconds > 0 ? creative->seconds : 8;
  if (GameObject* p = s.progress.get()) p->SetActive(video);
  if (UIRect* fill = s.progressFill.get()) fill->anchorMax = {0, 1};
  s.full->SetActive(true);
  s.showing = true;
  s.closed = std::move(closed);
  s.savedTimeScale = Time::timeScale();
  s.savedVolume = Mixer::Get().masterVolume();
  Time::set_timeScale(0);
  Mixer::Get().set_masterVolume(0);
  return true;
}

bool fullScreenShowing() { return S().showing; }

void Close() { StageView::End(false); }

}  // namespace engine::ads::AdStage

