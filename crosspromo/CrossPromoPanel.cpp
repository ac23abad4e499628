#include "crosspromo/CrossPromoPanel.h"

#include <string>

#include "deployment/Deployment.h"
#include "look/Look.h"
#include "crosspromo/CanvasCrossPromo.h"
#include "platform/MessageBus.h"
#include "platform/ui/Factory.h"
#include "catalogue/Messages.h"

using namespace engine;
using namespace engine::ui;

namespace app {

namespace {

// Layout on the 1280 × 720 content area, in centres and sizes (y up from the bottom).
constexpr Vector2 kHeadline{400, 300}, kHeadlineAt{250, 380};
constexpr Vector2 kDownload{300, 92}, kDownloadAt{250, 175};
constexpr Vector2 kBanner{760, 72}, kBannerAt{865, 545};
constexpr Vector2 kTitle{520, 60};
constexpr float kTile = 116, kTileGap = 10, kGridLeft = 865 - (6 * kTile + 5 * kTileGap) / 2;
constexpr float kRowTop = 441, kRowStep = 160, kNameDrop = 76;
constexpr Vector2 kName{128, 36};

Image* Picture(GameObject* parent, const std::string& name, Vector2 size, Vector2 centre) {
  Image* img = NewImage(parent, name, size, Color::white(), 0);
  img->preserveAspect = true;
  img->GetComponent<UIRect>()->Place(Anchor::BottomLeft, {centre.x - size.x / 2, centre.y - size.y / 2}, size, true);
  return img;
}

// Every button of the panel clicks, like the menu's own.
Button* Clicking(Button* b) {
  b->onClick.AddListener([] { MessageBus::Send(nullptr, msg::PopButton, 0); });
  return b;
}

Button* LinkButton(Image* img, CanvasCrossPromo* promo, int number) {
  auto* b = Clicking(img->gameObject().AddComponent<Button>());
  b->onClick.AddListener(Call(Ref<CanvasCrossPromo>(promo), &CanvasCrossPromo::pressBtnLink, number));
  return b;
}

}  // namespace

CanvasCrossPromo* BuildCrossPromo(GameObject* menuCanvas) {
  Deployment& d = Deployment::Get();
  GameObject* holder = GameObject::Create("CrossPromo");
  auto* promo = holder->AddComponent<CanvasCrossPromo>();
  promo->url = d.String("crosspromo.url", d.Url("content/crosspromo/feed.json"));
  promo->AppID = d.String("crosspromo.AppID", "jigsaw");
  promo->OnGplay = d.Bool("crosspromo.OnGplay", true);
  promo->retryPause = d.Float("crosspromo.retryPause", 1.0f);
  promo->retryPauseMax = d.Float("crosspromo.retryPauseMax", 60.0f);

  // In the grown-ups' corner beside the settings gear, and held to open like it: it leads to
  // other apps' store pages, which a child does not go to by chance.
  Button* open = Clicking(look::HoldIconButton(menuCanvas, "MoreApps", "star", look::kBlue));
  open->GetComponent<UIRect>()->Place(Anchor::BottomLeft, {2 * look::kMargin + look::kGrownUpButton, 0},
                                      {look::kGrownUpButton, look::kGrownUpButton}, true);
  open->onClick.AddListener(Call(Ref<CanvasCrossPromo>(promo), &CanvasCrossPromo::startShowing));
  promo->btnReady = &open->gameObject();

  GameObject* canvas = NewCanvas("CrossPromoPanel", 10);
  promo->CrossPromoCanvas = canvas;
  // The background fills the screen and takes every press, so the menu underneath sleeps.
  Image* background = NewImage(canvas, "PromoBackground", {0, 0}, Color::white(), 0);
  background->GetComponent<UIRect>()->StretchToParent();
  promo->Background = background;

  UIRect* content = NewRect(canvas, "PromoContent", {1280, 720});
  GameObject* area = &content->gameObject();
  promo->Header = Picture(area, "PromoHeader", {900, 120}, {640, 644});

  Image* close = NewImage(canvas, "PromoClose", {110, 110}, Color::white(), 0);
  close->preserveAspect = true;
  close->GetComponent<UIRect>()->Place(Anchor::TopRight, {-look::kMargin, -look::kMargin}, {110, 110}, true);
  Clicking(close->gameObject().AddComponent<Button>())->onClick.AddListener(
      Call(Ref<CanvasCrossPromo>(promo), &CanvasCrossPromo::OnDestroyClose));
  promo->closebtn = close;

  Image* headline = Picture(area, "PromoHeadline", kHeadline, kHeadlineAt);
  LinkButton(headline, promo, CanvasCrossPromo::kHeadlineLinkNumber);
  promo->MainHeadline = headline;
  Image* download = Picture(area, "PromoDownload", kDownload, kDownloadAt);
  LinkButton(download, promo, CanvasCrossPromo::kHeadlineLinkNumber);
  promo->MainDownLoadBtn = download;

  promo->WhiteLine = Picture(area, "PromoBanner", kBanner, kBannerAt);
  Image* title = Picture(area, "PromoTitle", kTitle, kBannerAt);
  title->raycastTarget = false;
  promo->WhiteLineText = title;

  for (int j = 0; j < CanvasCrossPromo::kApps; ++j) {
    int col = j % 6, row = j / 6;
    Vector2 at{kGridLeft + kTile / 2 + col * (kTile + kTileGap), kRowTop - row * kRowStep};
    std::string n = std::to_string(j + 1);
    Image* tile = Picture(area, "PromoApp" + n, {kTile, kTile}, at);
    LinkButton(tile, promo, CanvasCrossPromo::IconLinkNumber(j));
    promo->Iconbg[j] = tile;
    Image* icon = NewImage(&tile->gameObject(), "PromoIcon" + n, {kTile, kTile}, Color::white(), 0);
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    promo->Icon[j] = icon;
    Text* name = look::Label(area, "PromoName" + n, "", 24, kName);
    name->bestFit = true;
    name->minFontSize = 16;
    name->wrap = false;
    name->GetComponent<UIRect>()->Place(Anchor::BottomLeft, {at.x - kName.x / 2, at.y - kNameDrop - kName.y / 2}, kName,
                                        true);
    promo->IconName[j] = name;
  }
  return promo;
}

}  // namespace app
