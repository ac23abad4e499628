// The two network adapters: their event tables and fall-backs, and the hand-over of library
// events from the library's own thread to the main thread, in order.
#include <gtest/gtest.h>

#include "ads/AdManager.h"
#include "ads/AdmobController.h"
#include "ads/SuperAwesomeScript.h"
#include "platform/Log.h"
#include "platform/MessageBus.h"
#include "platform/ads/AdStage.h"
#include "platform/headless/World.h"
#include "catalogue/Messages.h"
#include "AdTestSupport.h"

using namespace engine;
using namespace engine::ads::superawesome;

namespace {

class AdaptersTest : public ::testing::Test {
 protected:
  World world;
  adtest::FakeService service;
  LogCapture log;
  int closed = 0;
  void SetUp() override { service.Install(); }
  void CountCloses() {
    SuperAwesomeScript::AdsClosed.Add(this, [this] { ++closed; });
    AdmobController::AdsClosed.Add(this, [this] { ++closed; });
  }
  void TearDown() override {
    SuperAwesomeScript::AdsClosed.Remove(this);
    AdmobController::AdsClosed.Remove(this);
  }
  // Steps until the service has answered `n` requests in all, then one frame more for the hand-over.
  bool Answered(int n) {
    bool ok = adtest::StepUntil(world, [&] { return service.answered() >= n; });
    world.Step(2);
    return ok;
  }
};

TEST_F(AdaptersTest, SuperAwesomeFullScreenEventsFollowTheirTables) {
  service.answer = [](const std::string&) { return adtest::Answer(R"({"fill": false})"); };
  auto o = adtest::MakeAdObject(false, true);
  o.sa->IsNetworkAvail = true;
  CountCloses();
  struct Row {
    bool video;
    SAEvent event;
    const char* line;  // nullptr: none
    int canShow;       // 1 true, 0 false, -1 unchanged
    int closes;
    bool loadsAgain;
  };
  const Row rows[] = {
      {true, SAEvent::adLoaded, "Ad loaded for 30479", 1, 0, false},
      {true, SAEvent::adShown, "adShown for 30479", -1, 0, true},
      {true, SAEvent::adFailedToShow, "adFailedToShow for 30479", 0, 1, true},
      {true, SAEvent::adClosed, "adClicked for 30479", 0, 1, true},
      {true, SAEvent::adEnded, nullptr, -1, 0, false},
      {false, SAEvent::adLoaded, "Ad loaded for 30473", 1, 0, false},
      {false, SAEvent::adShown, "adShown for 30473", -1, 0, true},
      {false, SAEvent::adFailedToShow, "adFailedToShow for 30473", 0, 0, true},
      {false, SAEvent::adClosed, "adClicked for 30473", 0, 1, true},
      {false, SAEvent::adEmpty, nullptr, -1, 0, false},
  };
  for (const Row& r : rows) {
    for (bool before : {false, true}) {
      log.Clear();
      closed = 0;
      o.sa->canShowAds = before;
      int loads = service.Count(r.video ? "video.json" : "interstitial.json");
      int answers = service.answered();
      if (r.video) o.sa->OnVideoEvent(r.video ? 30479 : 30473, r.event);
      else o.sa->OnInterstitialEvent(30473, r.event);
      std::string what = std::string(Name(r.event)) + (r.video ? " video" : " interstitial");
      if (r.line) EXPECT_TRUE(log.Has(r.line)) << what;
      else EXPECT_TRUE(log.lines().empty()) << what;
      EXPECT_EQ(o.sa->canShowAds, r.canShow < 0 ? before : r.canShow == 1) << what;
      EXPECT_EQ(closed, r.closes) << what;
      world.Step();
      adtest::StepUntil(world, [&] { return service.Count(r.video ? "video.json" : "interstitial.json") > loads; }, r.loadsAgain ? 5 : 0.2);
      EXPECT_EQ(service.Count(r.video ? "video.json" : "interstitial.json") > loads, r.loadsAgain) << what;
      // Let the load finish so the next row starts with nothing in flight.
      Answered(answers + (r.loadsAgain ? 1 : 0));
    }
  }
}

TEST_F(AdaptersTest, AVideoRequestWithNothingLoadedFallsBackAndAsksForBothFormats) {
  auto o = adtest::MakeAdObject(false, true);
  o.sa->IsNetworkAvail = true;
  log.Clear();
  o.sa->canShowAds = false;
  o.sa->OnShowSuperAVideo();
  std::vector<std::string> lines;
  for (const auto& l : log.lines()) lines.push_back(l.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"Fail Show SA Video", "Fail Show SA Interstitial",
                                             "Now trying to Load SA Interstitial", "Now trying to Load SA Video"}));
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return service.Count("video.json") && service.Count("interstitial.json"); }));
  EXPECT_FALSE(ads::AdStage::fullScreenShowing());
}

TEST_F(AdaptersTest, WithoutNetworkAtEnablingNoFullScreenLoadIsAsked) {
  auto o = adtest::MakeAdObject(false, true);
  world.Step(3);
  EXPECT_EQ(service.Count("superawesome"), 0);
  MessageBus::Send(nullptr, msg::OnNetWorkCheck, true);  // a positive answer starts none by itself
  world.Step(3);
  EXPECT_EQ(service.Count("superawesome"), 0);
  o.sa->OnLoadDSAVideoAds();
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return service.Count("video.json?sdk=superawesome") == 1; }));
}

TEST_F(AdaptersTest, TestModeSwitchesTheLibraryOnlyWhenSet) {
  {
    auto o = adtest::MakeAdObject(false, true);
    EXPECT_TRUE(SAVideoAd::isTestEnabled());
    EXPECT_TRUE(SAInterstitialAd::isTestEnabled());
    EXPECT_TRUE(o.sa->banner->isTestEnabled());
    EXPECT_TRUE(SAVideoAd::closeButtonEnabled());
    EXPECT_TRUE(SAVideoAd::isLandscape());
  }
  GameObject::Destroy(&AdManager::instance()->gameObject());
  world.Step();
  ResetLibrary();
  GameObject* go = GameObject::Create("AdManager");
  go->SetActive(false);
  go->AddComponent<AdManager>();
  auto* sa = go->AddComponent<SuperAwesomeScript>();
  sa->TestMode = false;
  go->SetActive(true);
  EXPECT_FALSE(SAVideoAd::isTestEnabled());
  EXPECT_FALSE(SAInterstitialAd::isTestEnabled());
  EXPECT_FALSE(sa->banner->isTestEnabled());
  EXPECT_EQ(sa->banner->configuration(), SAConfiguration::PRODUCTION);
}

TEST_F(AdaptersTest, ABannerShownEventHandsTheBannerToAdmobLikeAFailure) {
  for (SAEvent e : {SAEvent::adShown, SAEvent::adFailedToLoad}) {
    auto o = adtest::MakeAdObject(false, true);
    o.manager->admobBanner = false;
    o.manager->saBanner = true;
    log.Clear();
    o.sa->OnBannerEvent(30471, e);
    EXPECT_TRUE(log.Has(std::string("Banner Event adLoaded ") + Name(e)));
    EXPECT_TRUE(log.Has("SA BAnner Fail Admob BAckup"));
    EXPECT_TRUE(o.manager->admobBanner);
    EXPECT_FALSE(o.manager->saBanner);
    GameObject::Destroy(o.go);
    world.Step();
  }
}

TEST_F(AdaptersTest, AFailedSuperAwesomeLoadIsRetriedAfterAGrowingPause) {
  service.answer = [](const std::string&) { return adtest::Answer("", 500); };
  auto o = adtest::MakeAdObject(false, true);
  o.sa->IsNetworkAvail = true;
  o.sa->OnLoadDSAVideoAds();
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return log.Has("adFailedToLoad for 30479"); }));
  EXPECT_FLOAT_EQ(o.sa->videoRetryDelay(), 4);
  world.StepSeconds(0.5f);
  EXPECT_EQ(service.Count("video.json"), 1);  // not at once
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return service.Count("video.json") == 2; }));
}

TEST_F(AdaptersTest, ASuperAwesomeVideoPlaysAboveTheGameAndClosesItselfAtItsEnd) {
  MessageBus::Send(nullptr, msg::OnNetWorkCheck, true);
  auto o = adtest::MakeAdObject(false, true);
  o.sa->IsNetworkAvail = true;
  CountCloses();
  o.sa->OnLoadDSAVideoAds();
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return o.sa->canShowAds; }));
  o.sa->OnShowSuperAVideo();
  EXPECT_TRUE(ads::AdStage::fullScreenShowing());
  EXPECT_FALSE(o.sa->canShowAds);
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return log.Has("adShown for 30479"); }));
  world.StepSeconds(1.0f);
  EXPECT_TRUE(ads::AdStage::fullScreenShowing());  // the creative lasts 2 s
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return closed == 1; }));
  EXPECT_FALSE(ads::AdStage::fullScreenShowing());
  EXPECT_TRUE(log.Has("adClicked for 30479"));
}

TEST_F(AdaptersTest, AdmobShowWithNothingLoadedLoadsAndHandsTheTurnOn) {
  service.answer = [](const std::string&) { return adtest::Answer(R"({"fill": false})"); };
  auto o = adtest::MakeAdObject(true, false);
  int notLoaded = 0;
  AdmobController::InterstitualNotLoaded.Add(this, [&] { ++notLoaded; });
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return log.Has("Interstitial Failed to load: No fill"); }));
  log.Clear();
  o.admob->HandleShowAdmobInterstitual();
  EXPECT_TRUE(log.Has("loading AdmobInterstitual"));
  EXPECT_TRUE(log.Has("No Ad Loaded "));
  EXPECT_EQ(notLoaded, 1);
  EXPECT_FALSE(ads::AdStage::fullScreenShowing());
  AdmobController::InterstitualNotLoaded.Remove(this);
}

TEST_F(AdaptersTest, AdmobShowsOnceReloadsThreeSecondsLaterAndACloseClearsTheFlag) {
  auto o = adtest::MakeAdObject(true, false);
  int shown = 0;
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return o.admob->admobInterstitualReceived; }));
  int loads = service.Count("interstitial.json");
  o.admob->HandleShowAdmobInterstitual();
  EXPECT_TRUE(ads::AdStage::fullScreenShowing());
  EXPECT_FALSE(o.admob->admobInterstitualReceived);
  log.Clear();
  o.admob->HandleShowAdmobInterstitual();  // the second request finds nothing
  EXPECT_TRUE(log.Has("No Ad Loaded "));
  (void)shown;
  // The reload comes 3 s after the show although the ad is still up (game time stands still).
  world.StepSeconds(2.5f);
  ASSERT_TRUE(ads::AdStage::fullScreenShowing());
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return o.admob->admobInterstitualReceived; }));
  EXPECT_GE(service.Count("interstitial.json"), loads + 1);
  CountCloses();
  ads::AdStage::Close();
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return closed == 1; }));
  EXPECT_FALSE(o.admob->admobInterstitualReceived);
  EXPECT_TRUE(log.Has("OnClose Ads"));
}

TEST_F(AdaptersTest, LibraryEventsRaisedOffTheMainThreadAreHandledOnItInArrivalOrder) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "no threads under node";
#endif
  service.answer = [](const std::string& url) {
    if (url.find("interstitial.json") != std::string::npos) return adtest::Answer("", 503);
    return adtest::Answer(url.find(".png") != std::string::npos
                              ? adtest::CreativePng()
                              : R"({"fill": true, "creatives": [{"image": "creatives/a.png"}]})");
  };
  MessageBus::Send(nullptr, msg::OnNetWorkCheck, true);
  auto o = adtest::MakeAdObject(false, true);
  o.sa->IsNetworkAvail = true;
  o.sa->OnLoadDSAVideoAds();
  o.sa->OnLoadSAInterstitial();
  // Every answer is in, yet nothing was handled: the events wait for the main thread's frame.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (service.answered() < 3 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(service.answered(), 3);
  for (const auto& s : service.seen()) EXPECT_NE(s.thread, std::this_thread::get_id());
  EXPECT_FALSE(log.Contains("for 3047"));
  EXPECT_FALSE(o.sa->canShowAds);
  world.Step();
  std::vector<std::string> lines;
  for (const auto& l : log.lines())
    if (l.text.find("for 3047") != std::string::npos) lines.push_back(l.text);
  // The video's answer needed a second request (its picture), so the interstitial's came first.
  EXPECT_EQ(lines, (std::vector<std::string>{"adFailedToLoad for 30473", "Ad loaded for 30479"}));
  EXPECT_TRUE(o.sa->canShowAds);
}

}  // namespace
