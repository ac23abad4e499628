// The scheduler's configuration check against the real content server: the success rule, the
// version and the cache, and what stops the reading.
// Native only: the content server is a process of its own.
#ifndef __EMSCRIPTEN__
#include <gtest/gtest.h>

#include "ads/AdManager.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/headless/World.h"
#include "support/ContentServer.h"

using namespace engine;

namespace {

const char* kDoc = R"({"update": "7", "interstitial": {"admob": 30, "saVideo": "20", "saIntertitial": 49},
                       "banners": {"admobBanner": "False", "saBanner": true}})";

class AdConfigTest : public ::testing::Test {
 protected:
  test::TempDir site;
  World world;
  LogCapture log;
  int setups = 0;

  void SetUp() override {
    AdManager::StartBanners.Add(this, [this] { ++setups; });
    AdManager::SuperAStartBanners.Add(this, [this] { ++setups; });
  }
  AdManager* Scheduler(const std::string& url) {
    auto* m = GameObject::Create("AdManager")->AddComponent<AdManager>();
    m->url = url;
    return m;
  }
  void TearDown() override {
    AdManager::StartBanners.Remove(this);
    AdManager::SuperAStartBanners.Remove(this);
  }
};

TEST_F(AdConfigTest, ANewVersionIsStoredCachedAndRead) {
  site.Write("ads.json", kDoc);
  test::ContentServer server(site.path());
  ASSERT_TRUE(server.ok()) << server.failure();
  auto* m = Scheduler(server.Url("/ads.json"));
  ASSERT_TRUE(test::StepUntil(world, [&] { return setups == 1; }));
  EXPECT_TRUE(log.Has("good"));
  EXPECT_EQ(Prefs::GetString("jsonversion"), "7");
  EXPECT_EQ(Files::ReadText(AdManager::CachePath()).value_or(""), kDoc);
  EXPECT_EQ(m->AdmobWeight, 30);
  EXPECT_EQ(m->SuperAVideoWeight, 20);
  EXPECT_EQ(m->SuperAIntertitialWeight, 49);
  EXPECT_FALSE(m->admobBanner);
  EXPECT_TRUE(m->saBanner);
  EXPECT_TRUE(log.Has("added to load  Admob - False SA - True"));
  EXPECT_TRUE(log.Has("SA Intertitial Weight : 49"));
  EXPECT_TRUE(log.Has("Admanager SA Start Banners"));
  EXPECT_EQ(server.CountRequests("GET /ads.json "), 1);
}

TEST_F(AdConfigTest, TheSameVersionReadsTheCacheAndAMissingCacheIsDownloadedAgain) {
  site.Write("ads.json", kDoc);
  test::ContentServer server(site.path());
  ASSERT_TRUE(server.ok()) << server.failure();
  Prefs::SetString("jsonversion", "7");
  const std::string cached = R"({"update": "7", "interstitial": {"admob": 1, "saVideo": 2, "saIntertitial": 3},
                                 "banners": {"admobBanner": "True", "saBanner": "False"}})";
  Files::WriteText(AdManager::CachePath(), cached);
  auto* m = Scheduler(server.Url("/ads.json"));
  ASSERT_TRUE(test::StepUntil(world, [&] { return setups == 1; }));
  EXPECT_EQ(m->AdmobWeight, 1);
  EXPECT_EQ(Files::ReadText(AdManager::CachePath()).value_or(""), cached);
  EXPECT_EQ(server.CountRequests("GET /ads.json "), 1);

  GameObject::Destroy(&m->gameObject());
  world.Step();
  setups = 0;
  Files::Delete(AdManager::CachePath());
  auto* again = Scheduler(server.Url("/ads.json"));
  ASSERT_TRUE(test::StepUntil(world, [&] { return setups == 1; }));
  EXPECT_EQ(again->AdmobWeight, 30);
  EXPECT_EQ(server.CountRequests("GET /ads.json "), 3);
  EXPECT_EQ(Files::ReadText(AdManager::CachePath()).value_or(""), kDoc);
}

TEST_F(AdConfigTest, AFailedRequestKeepsTheSceneValuesAndStillSetsTheBannerUp) {
  test::ContentServer server(site.path(), {"/ads.json=status:500"});
  ASSERT_TRUE(server.ok()) << server.failure();
  auto* m = Scheduler(server.Url("/ads.json"));
  m->AdmobWeight = 11;
  ASSERT_TRUE(test::StepUntil(world, [&] { return setups == 1; }));
  EXPECT_FALSE(log.Has("good"));
  EXPECT_EQ(m->AdmobWeight, 11);
  EXPECT_FALSE(Files::Exists(AdManager::CachePath()));
}

TEST_F(AdConfigTest, NoUpdateOrABadWeightStopsBeforeTheBannerSetUp) {
  struct Case {
    const char* doc;
    int admob, video;
  } cases[] = {{R"({"interstitial": {"admob": 30}})", 45, 14},
               {R"({"update": 2, "interstitial": {"admob": "31", "saVideo": "2x", "saIntertitial": 3}})", 31, 14},
               {R"({"update": 3, "interstitial": {"admob": 32, "saVideo": 5, "saIntertitial": 3}})", 32, 5}};  // no "banners"
  for (const Case& c : cases) {
    LogCapture lines;
    setups = 0;
    Prefs::DeleteAll();
    Files::Delete(AdManager::CachePath());
    site.Write("ads.json", c.doc);
    test::ContentServer server(site.path());
    ASSERT_TRUE(server.ok()) << server.failure();
    auto* m = Scheduler(server.Url("/ads.json"));
    // Until every routine of the scheduler has ended: a second download or a banner set-up would
    // still be running.
    ASSERT_TRUE(test::StepUntil(world, [&] { return lines.Has("good") && m->runningRoutineCount() == 0; })) << c.doc;
    EXPECT_EQ(setups, 0) << c.doc;
    EXPECT_EQ(server.CountRequests("GET /ads.json "), 1) << c.doc;
    EXPECT_EQ(m->AdmobWeight, c.admob) << c.doc;
    EXPECT_EQ(m->SuperAVideoWeight, c.video) << c.doc;
    GameObject::Destroy(&m->gameObject());
    world.Step();
  }
}

TEST_F(AdConfigTest, AnUnreadableCacheIsDownloadedAgain) {
  site.Write("ads.json", kDoc);
  test::ContentServer server(site.path());
  ASSERT_TRUE(server.ok()) << server.failure();
  Prefs::SetString("jsonversion", "7");
  Files::WriteText(AdManager::CachePath(), "{\"update\": \"7\", \"inter");
  auto* m = Scheduler(server.Url("/ads.json"));
  ASSERT_TRUE(test::StepUntil(world, [&] { return setups == 1; }));
  EXPECT_EQ(m->AdmobWeight, 30);
  EXPECT_EQ(Files::ReadText(AdManager::CachePath()).value_or(""), kDoc);
}

TEST_F(AdConfigTest, ABannerFlagIsOnOnlyWhenItReadsExactlyTrue) {
  struct Case {
    const char* value;
    bool on;
  } cases[] = {{"\"True\"", true}, {"true", true}, {"\"true\"", false}, {"\"TRUE\"", false},
               {"\"True \"", false}, {"\"yes\"", false}, {"1", false}, {"\"False\"", false}, {"false", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    setups = 0;
    Prefs::DeleteAll();
    Files::Delete(AdManager::CachePath());
    site.Write("ads.json", std::string(R"({"update": 1, "interstitial": {"admob": 1, "saVideo": 1, "saIntertitial": 1},)") +
                               R"( "banners": {"admobBanner": )" + c.value + R"(, "saBanner": )" + c.value + "}}");
    test::ContentServer server(site.path());
    ASSERT_TRUE(server.ok()) << server.failure();
    auto* m = Scheduler(server.Url("/ads.json"));
    m->admobBanner = !c.on;
    m->saBanner = !c.on;
    ASSERT_TRUE(test::StepUntil(world, [&] { return log.Has("SA Intertitial Weight : 1"); }));
    EXPECT_EQ(m->admobBanner, c.on);
    EXPECT_EQ(m->saBanner, c.on);
    GameObject::Destroy(&m->gameObject());
    world.Step();
    log.Clear();
  }
}

// The stored version is this document's, but its cache is gone: the second download must be a
// good answer, or nothing is cached and read.
TEST_F(AdConfigTest, ASecondDownloadThatIsAnErrorPageIsNotCached) {
  site.Write("ads.json", kDoc);
  test::ContentServer server(site.path(), {"/ads.json=after:1,status:500"});
  ASSERT_TRUE(server.ok()) << server.failure();
  Prefs::SetString("jsonversion", "7");
  auto* m = Scheduler(server.Url("/ads.json"));
  ASSERT_TRUE(test::StepUntil(world, [&] {
    return server.CountRequests("GET /ads.json ") == 2 && m->runningRoutineCount() == 0;
  }));
  EXPECT_TRUE(log.Has("good"));
  EXPECT_EQ(server.CountRequests("GET /ads.json 500"), 1);
  EXPECT_FALSE(Files::Exists(AdManager::CachePath()));
  EXPECT_EQ(m->AdmobWeight, 45);
  EXPECT_EQ(setups, 0);
}

}  // namespace

#endif  // __EMSCRIPTEN__
