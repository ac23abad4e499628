// The ad configuration and the cross-promotion feed keep their versions under one stored
// "jsonversion". Raising the feed's version, the configuration's, or both to the same value makes
// each reader take what changed, whichever check runs first; the content server's log shows that
// exactly that was downloaded. Native only: the content server is a process of its own.
#ifndef __EMSCRIPTEN__
#include <gtest/gtest.h>

#include <string>

#include "ads/AdManager.h"
#include "crosspromo/CanvasCrossPromo.h"
#include "crosspromo/PromoFeed.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/headless/World.h"
#include "support/ContentServer.h"
#include "crosspromo/PromoSite.h"

using namespace engine;
using namespace promotest;

namespace {

std::string AdDocument(const std::string& version, int admobWeight) {
  return R"({"update": ")" + version + R"(", "interstitial": {"admob": )" + std::to_string(admobWeight) +
         R"(, "saVideo": 5, "saIntertitial": 5}, "banners": {"admobBanner": "True", "saBanner": "False"}})";
}

// One start of the app: both readers, one after the other in the order asked, each to its end.
struct Start {
  World& world;
  const test::ContentServer& server;
  int setups = 0;
  int admobWeight = 0;

  void Run(bool adFirst) {
    AdManager::StartBanners.Add(this, [this] { ++setups; });
    for (bool ad : {adFirst, !adFirst}) {
      if (ad) RunScheduler();
      else RunFeed();
    }
    AdManager::StartBanners.Remove(this);
    Prefs::Reload();
  }
  void RunScheduler() {
    GameObject* go = GameObject::Create("AdManager");
    auto* m = go->AddComponent<AdManager>();
    m->url = server.Url("/ads.json");
    ASSERT_TRUE(test::StepUntil(world, [&] { return setups == 1; }));
    admobWeight = m->AdmobWeight;
    GameObject::Destroy(go);
    world.Step(2);
  }
  void RunFeed() {
    CanvasCrossPromo* promo = StartPromo(server.Url("/feed.json"));
    ASSERT_TRUE(test::StepUntil(world, [&] {
      return promo->pictureCount() == crosspromo::kPictureCount && promo->runningRoutineCount() == 0;
    }));
    StopPromo(world, promo);
  }
};

TEST(SharedVersionTest, RaisingEitherVersionOrBothDownloadsExactlyWhatChangedInEitherOrder) {
  struct Case {
    const char* what;
    bool feed, ad;
  } cases[] = {{"the feed's version", true, false}, {"the configuration's version", false, true}, {"both", true, true}};
  for (const Case& c : cases) {
    for (bool adFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (adFirst ? ", ad check first" : ", feed check first"));
      World world;
      PromoSite site("2");
      site.dir.Write("ads.json", AdDocument("2", 10));
      test::ContentServer server(site.dir.path());
      ASSERT_TRUE(server.ok()) << server.failure();
      Start{world, server}.Run(adFirst);
      ASSERT_EQ(server.CountRequests("GET /pics/"), crosspromo::kPictureCount);

      if (c.feed) site.Publish("3");
      if (c.ad) site.dir.Write("ads.json", AdDocument("3", 20));
      const std::string adDoc = Files::ReadText(site.dir.path() + "/ads.json").value_or("");
      const int adRequests = server.CountRequests("GET /ads.json "), feedRequests = server.CountRequests("GET /feed.json ");
      // The feed's new pictures come at the start after the one whose check took the new feed.
      Start second{world, server};
      second.Run(adFirst);
      Start third{world, server};
      third.Run(adFirst);

      EXPECT_EQ(second.admobWeight, c.ad ? 20 : 10);
      EXPECT_EQ(third.admobWeight, c.ad ? 20 : 10);
      EXPECT_EQ(server.CountRequests("GET /pics/"), crosspromo::kPictureCount * (c.feed ? 2 : 1));
      EXPECT_EQ(Files::ReadText(crosspromo::kFeedFile).value_or(""), site.feedText);
      EXPECT_EQ(Files::ReadText(AdManager::CachePath()).value_or(""), adDoc);
      // One check per reader and start; both documents come from their caches otherwise.
      EXPECT_EQ(server.CountRequests("GET /ads.json "), adRequests + 2);
      EXPECT_EQ(server.CountRequests("GET /feed.json "), feedRequests + 2);
    }
  }
}

}  // namespace

#endif  // __EMSCRIPTEN__
