// Our ad client libraries' own rules: what a load asks the house-ad service, how its answers are
// read, the adaptive banner size, the banner dimmed under a panel's shade.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Framebuffer.h"
#include "platform/GameObject.h"
#include "platform/ImageCodec.h"
#include "platform/Screen.h"
#include "platform/Texture.h"
#include "platform/ads/AdStage.h"
#include "platform/ads/HouseAds.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScreenShade.h"
#include "platform/ui/UIRect.h"
#include "platform/ads/MobileAds.h"
#include "platform/headless/World.h"

using namespace engine;
using namespace engine::ads;

namespace {

TEST(HouseAdsTest, ARequestCarriesItsFormatUnitExtrasAndTestFlagOnly) {
  HouseAds::SetServiceUrl("http://maker.example/content/ads");
  HouseAdQuery q;
  q.sdk = "admob";
  q.format = "interstitial";
  q.unit = "ca-app-pub-7000000000000001/1000000002";
  q.extras = {{"max_ad_content_rating", "G"}, {"tag_for_child_directed_treatment", "1"}};
  EXPECT_EQ(HouseAds::RequestUrl(q),
            "http://maker.example/content/ads/interstitial.json?sdk=admob&unit=ca-app-pub-7000000000000001%2F1000000002"
            "&max_ad_content_rating=G&tag_for_child_directed_treatment=1");
  q.test = true;
  q.extras.push_back({"a b&c", "x=y"});
  EXPECT_EQ(HouseAds::RequestUrl(q).substr(HouseAds::RequestUrl(q).find("&tag")),
            "&tag_for_child_directed_treatment=1&a%20b%26c=x%3Dy&test=1");
  HouseAds::SetServiceUrl("http://127.0.0.1:8080/content/ads/");
}

TEST(HouseAdsTest, AnswersAreReadAsFillNoFillOrFailureAndNameOnlyPicturesOfTheService) {
  using K = HouseAdAnswer::Kind;
  struct Case {
    const char* text;
    K kind;
  } cases[] = {
      {R"({"fill": true, "creatives": [{"image": "creatives/a.png", "seconds": 8}]})", K::Filled},
      {R"({"fill": false})", K::NoFill},
      {R"({"fill": true, "creatives": []})", K::NoFill},
      {R"({"fill": "yes", "creatives": [{"image": "creatives/a.png"}]})", K::NoFill},
      {R"({"fill": true, "creatives": [{"image": "../../secret.png"}]})", K::Failed},
      {R"({"fill": true, "creatives": [{"image": "http://elsewhere.example/x.png"}]})", K::Failed},
      {R"({"fill": true, "creatives": [{"image": "/etc/passwd"}]})", K::Failed},
      {R"({"fill": true, "creatives": [{}]})", K::Failed},
      {"<html>502</html>", K::Failed},
  };
  for (const Case& c : cases) EXPECT_EQ(HouseAds::ParseAnswer(c.text, 0).kind, c.kind) << c.text;
  // The creatives take turns.
  const char* two = R"({"fill": true, "creatives": [{"image": "a.png"}, {"image": "b.png", "seconds": 99}]})";
  EXPECT_EQ(HouseAds::ParseAnswer(two, 0).creative->image, "a.png");
  EXPECT_EQ(HouseAds::ParseAnswer(two, 1).creative->image, "b.png");
  EXPECT_EQ(HouseAds::ParseAnswer(two, 1).creative->seconds, 0);  // an absurd length is dropped
}

TEST(MobileAdsTest, TheAdaptiveBannerFillsTheWidthUpToTheCreativeAndKeepsToTheBottomStrip) {
  World world(2532, 1170);
  auto phone = admob::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(admob::AdSize::FullWidth);
  EXPECT_EQ(phone.width, 728);
  EXPECT_EQ(phone.height, 90);
  auto narrow = admob::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(320);
  EXPECT_EQ(narrow.width, 320);
  EXPECT_EQ(narrow.height, 50);
}

// The banner sits above every scene's canvas; a panel's dimming layer must reach it too, and
// only while the layer shows: a shade put up before the banner has come, two shades as two
// layers, and gone with its panel.
TEST(AdStageTest, TheBannerIsShadedWhileAPanelsDimmingLayerIsUp) {
  World world(1280, 720);
  auto creative = std::make_shared<Creative>();
  creative->image = "banner.png";
  Texture white(8, 2, "banner");
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x) white.SetPixel(x, y, Color::white());
  creative->bytes = ImageCodec::EncodePng(white);
  const Color kDim{0.1f, 0.1f, 0.2f, 0.5f};

  auto bannerPixel = [&world] {
    world.Step();  // a shade's colour is set after it came up
    Framebuffer fb(Screen::width(), Screen::height());
    fb.Clear({0, 0, 0, 255});
    ui::DrawCanvases(fb);
    return fb.at(Screen::width() / 2, Screen::height() - 40);  // the middle of the bottom strip
  };

  GameObject* dim = GameObject::Create("Dim");
  dim->AddComponent<ui::ScreenShade>()->color = kDim;
  ASSERT_TRUE(AdStage::ShowBanner(this, creative, {728, 90}));
  Rgba8 once = bannerPixel();
  EXPECT_NEAR(once.r, 255 * 0.55f, 4);  // white under half of the shade's colour
  EXPECT_NEAR(once.b, 255 * 0.6f, 4);

  GameObject* gate = GameObject::Create("Gate dim");
  gate->AddComponent<ui::ScreenShade>()->color = kDim;
  Rgba8 twice = bannerPixel();
  EXPECT_NEAR(AdStage::bannerShade().a, 0.75f, 1e-4f) << "two half shades";
  EXPECT_NEAR(twice.r, 255 * 0.325f, 4);  // 0.55 under a second half shade
  EXPECT_LT(twice.r, once.r);

  gate->SetActive(false);
  EXPECT_NEAR(bannerPixel().r, once.r, 2);
  dim->SetActive(false);
  EXPECT_EQ(bannerPixel().r, 255);
  EXPECT_EQ(AdStage::bannerShade().a, 0);
  AdStage::HideBanner(this);
}

}  // namespace
