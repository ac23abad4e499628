// Our ad client libraries' own rules: what a load asks the house-ad service, how its answers are
// read, the adaptive banner size.
#include <gtest/gtest.h>

#include <string>

#include "platform/Screen.h"
#include "platform/ads/HouseAds.h"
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

}  // namespace
