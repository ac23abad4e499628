// The two network adapters: their event tables and fall-backs, and the hand-over of library
// events from the library's own thread to the main thread, in order.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "ads/AdManager.h"
#include "ads/AdmobController.h"
#include "ads/SuperAwesomeScript.h"
#include "platform/Log.h"
#include "platform/MessageBus.h"
#include "platform/Time.h"
#include "platform/ads/AdStage.h"
#include "platform/headless/World.h"
#include "catalogue/Messages.h"
#include "AdTestSupport.h"

using namespace engine;
using namespace engine::ads::superawesome;

namespace {

// Drives the two network adapters against a scripted service and checks what they log, which flags
// they set, what they request and which shared events they raise. Each test builds an ad object,
// raises a library event or asks for a load or show, then steps the world until the effect
// appears. SetUp installs the service before any ad object exists, because some adapters send
// requests as soon as they are enabled. The AdsClosed events are static and outlive a test, so
// listeners are keyed by the fixture and removed in TearDown.
class AdaptersTest : public ::testing::Test {
 protected:
  World world;
  adtest::FakeService service;
  LogCapture log;
  int closed = 0;
  void SetUp() override { service.Install(); }
  // Both networks feed one counter, so a test sees a close whichever adapter raised it. Only tests
  // that check closes call this.
  void CountCloses() {
    SuperAwesomeScript::AdsClosed.Add(this, [this] { ++closed; });
    AdmobController::AdsClosed.Add(this, [this] { ++closed; });
  }
  // Runs for every test, including those that never called CountCloses. The listeners capture the
  // fixture, so none may stay registered after it is gone.
  void TearDown() override {
    SuperAwesomeScript::AdsClosed.Remove(this);
    AdmobController::AdsClosed.Remove(this);
  }
  // Steps until the service has answered `n` requests in all, then one frame more for the hand-over.
  bool Answered(int n) {
    // `n` is a total since the service was installed, not a number of new answers. A caller in
    // mid-test adds what it expects to the count it read earlier: with 3 answered and one reload
    // due, it passes 4.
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
      {true, SAEvent::adAlreadyLoaded, "Ad already loaded for 30479", 1, 0, false},
      {true, SAEvent::adEnded, nullptr, -1, 0, false},
      {false, SAEvent::adLoaded, "Ad loaded for 30473", 1, 0, false},
      {false, SAEvent::adShown, "adShown for 30473", -1, 0, true},
      {false, SAEvent::adFailedToShow, "adFailedToShow for 30473", 0, 1, true},
      {false, SAEvent::adClosed, "adClicked for 30473", 0, 1, true},
      {false, SAEvent::adAlreadyLoaded, "Ad already loaded for 30473", 1, 0, false},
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
  // With no video ready the request falls through to the interstitial, which is missing too, and
  // only then are both loads asked for.
  o.sa->OnShowSuperAVideo();
  std::vector<std::string> lines;
  for (const auto& l : log.lines()) lines.push_back(l.text);
  // The whole log is compared, so an extra line or another order fails as well. Both failures come
  // before the first load, and the interstitial is loaded before the video.
  EXPECT_EQ(lines, (std::vector<std::string>{"Fail Show SA Video", "Fail Show SA Interstitial",
                                             "Now trying to Load SA Interstitial", "Now trying to Load SA Video"}));
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return service.Count("video.json") && service.Count("interstitial.json"); }));
  EXPECT_FALSE(ads::AdStage::fullScreenShowing());
}

TEST_F(AdaptersTest, WithoutNetworkAtEnablingNoFullScreenLoadIsAsked) {
  // IsNetworkAvail is left as MakeAdObject gives it, where other tests set it to true.
  auto o = adtest::MakeAdObject(false, true);
  world.Step(3);
  // Matching the network's name rather than a file name catches requests of either full-screen
  // format.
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
  // The test switches on SAVideoAd and SAInterstitialAd are static and outlive the ad object.
  // Without the reset, the second half would read what the first half switched on.
  GameObject::Destroy(&AdManager::instance()->gameObject());
  world.Step();
  ResetLibrary();
  GameObject* go = GameObject::Create("AdManager");
  // Kept inactive while it is put together, so TestMode is already false when activation starts
  // the components.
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
    // The flags start opposite to the expected result, so the checks below pass only if the event
    // really moved the banner from one network to the other.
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

// Frames on the virtual clock until `seconds` of unscaled time have passed since `from`.
void StepTo(World& world, float from, float seconds) {
  while (Time::unscaledTime() < from + seconds) world.Step();
}

// Waits in real time, without a frame, for what a frame already handed to the service.
bool SeenWithoutFrames(const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST_F(AdaptersTest, AFailedSuperAwesomeLoadIsRetriedAfterAGrowingPauseThatALoadStartsOver) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "answers are held back on the service's own thread; there are none under node";
#endif
  // The first two loads fail, the third fills.
  std::atomic<int> answers{0};
  service.answer = [&answers](const std::string& url) {
    if (url.find("video.json") != std::string::npos && answers++ < 2) return adtest::Answer("", 500);
    return adtest::Answer(url.find(".png") != std::string::npos ? adtest::CreativePng()
                                                                : R"({"fill": true, "creatives": [{"image": "a.png"}]})");
  };
  auto o = adtest::MakeAdObject(false, true);
  o.sa->IsNetworkAvail = true;
  // The `failure`th answer fails; the load waits the pause it has earned (2 s, then 4 s) before
  // it asks again. The retry's answer is held back meanwhile, so each failure's moment is known.
  auto failThenRetry = [&](int failure, float pause) {
    service.Release();
    ASSERT_TRUE(adtest::StepUntil(world, [&] { return log.Count("adFailedToLoad for 30479") >= failure; }));
    const float failedAt = Time::unscaledTime();
    service.Hold();
    const int asked = service.Count("video.json");
    StepTo(world, failedAt, pause - 0.1f);
    EXPECT_EQ(service.Count("video.json"), asked) << "asked again before " << pause << " s";
    StepTo(world, failedAt, pause + 0.1f);
    EXPECT_TRUE(SeenWithoutFrames([&] { return service.Count("video.json") > asked; })) << "not asked by " << pause << " s";
  };
  o.sa->OnLoadDSAVideoAds();
  failThenRetry(1, 2);
  failThenRetry(2, 4);
  service.Release();
  // The retry that followed fills: the next failure would wait the first pause again.
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return o.sa->canShowAds; }));
  EXPECT_FLOAT_EQ(o.sa->videoRetryDelay(), 2);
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
  // The flag falls with the show itself, not with the later adShown event, so the same video
  // cannot be offered twice.
  EXPECT_FALSE(o.sa->canShowAds);
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return log.Has("adShown for 30479"); }));
  world.StepSeconds(1.0f);
  EXPECT_TRUE(ads::AdStage::fullScreenShowing());  // the creative lasts 2 s
  // Nothing is tapped here: the close comes from the video reaching its end.
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return closed == 1; }));
  EXPECT_FALSE(ads::AdStage::fullScreenShowing());
  EXPECT_TRUE(log.Has("adClicked for 30479"));
}

TEST_F(AdaptersTest, AdmobShowWithNothingLoadedLoadsAndHandsTheTurnOn) {
  service.answer = [](const std::string&) { return adtest::Answer(R"({"fill": false})"); };
  auto o = adtest::MakeAdObject(true, false);
  int notLoaded = 0;
  // TearDown clears only the AdsClosed listeners. This one captures a local variable, so the test
  // removes it itself at the end.
  AdmobController::InterstitualNotLoaded.Add(this, [&] { ++notLoaded; });
  // No load is asked for by hand: the controller requests one when it is enabled. Its failure must
  // be in before the log is cleared, so that the lines checked below come from the show.
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return log.Has("Interstitial Failed to load: No fill"); }));
  log.Clear();
  o.admob->HandleShowAdmobInterstitual();
  EXPECT_TRUE(log.Has("loading AdmobInterstitual"));
  EXPECT_TRUE(log.Has("No Ad Loaded "));
  EXPECT_EQ(notLoaded, 1);
  EXPECT_FALSE(ads::AdStage::fullScreenShowing());
  AdmobController::InterstitualNotLoaded.Remove(this);
}

TEST_F(AdaptersTest, AnAdmobInterstitialWhosePictureCannotBeShownIsReportedClosed) {
  service.answer = [](const std::string& url) {
    return adtest::Answer(url.find(".png") != std::string::npos ? "not a picture"
                                                                : R"({"fill": true, "creatives": [{"image": "a.png"}]})");
  };
  auto o = adtest::MakeAdObject(true, false);
  CountCloses();
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return o.admob->admobInterstitualReceived; }));
  o.admob->HandleShowAdmobInterstitual();
  EXPECT_FALSE(ads::AdStage::fullScreenShowing());
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return closed == 1; }));
  EXPECT_TRUE(log.Has("OnClose Ads"));
  EXPECT_TRUE(log.Contains("Interstitial could not be shown"));
}

TEST_F(AdaptersTest, AdmobShowsOnceReloadsThreeSecondsLaterAndACloseClearsTheFlag) {
  auto o = adtest::MakeAdObject(true, false);
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return o.admob->admobInterstitualReceived; }));
  std::atomic<int> loaded{0};
  const int loadedId = o.admob->interstitial->OnAdLoaded.Add([&loaded] { ++loaded; });
  o.admob->HandleShowAdmobInterstitual();
  const float shownAt = Time::unscaledTime();
  EXPECT_TRUE(ads::AdStage::fullScreenShowing());
  EXPECT_FALSE(o.admob->admobInterstitualReceived);
  log.Clear();
  o.admob->HandleShowAdmobInterstitual();  // the second request finds nothing (and loads at once)
  EXPECT_TRUE(log.Has("No Ad Loaded "));
  // That load is answered before the reload is due, so the reload is not one on top of it.
  ASSERT_TRUE(SeenWithoutFrames([&] { return loaded == 1; }));
  EXPECT_EQ(log.Count("loading AdmobInterstitual"), 1);
  // The reload comes 3 s after the show although the ad is still up (game time stands still).
  StepTo(world, shownAt, 2.9f);
  EXPECT_EQ(log.Count("loading AdmobInterstitual"), 1) << "reloaded before 3 s";
  StepTo(world, shownAt, 3.1f);
  EXPECT_EQ(log.Count("loading AdmobInterstitual"), 2) << "not reloaded by 3 s";
  ASSERT_TRUE(ads::AdStage::fullScreenShowing());
  // Both loads (the second request's and the reload) land before the close, so the close is last.
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return loaded == 2; }));
  world.Step(2);
  EXPECT_TRUE(o.admob->admobInterstitualReceived);
  CountCloses();
  ads::AdStage::Close();
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return closed == 1; }));
  EXPECT_FALSE(o.admob->admobInterstitualReceived);
  EXPECT_TRUE(log.Has("OnClose Ads"));
  o.admob->interstitial->OnAdLoaded.Remove(loadedId);
}

TEST_F(AdaptersTest, LibraryEventsRaisedOffTheMainThreadAreHandledOnItInArrivalOrder) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "no threads under node";
#endif
  // Three answers are due in all: the interstitial's 503, the video's description, and the picture
  // that the description names.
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
  // Sleeps instead of stepping the world, because a frame would already handle the waiting events
  // and spoil the checks below.
  while (service.answered() < 3 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // An answer is counted by the service before the library has finished with it, so the library's
  // thread gets a moment to raise its last event.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(service.answered(), 3);
  for (const auto& s : service.seen()) EXPECT_NE(s.thread, std::this_thread::get_id());
  // "for 3047" is the common start of 30473 and 30479, so one search covers the interstitial and
  // the video.
  EXPECT_FALSE(log.Contains("for 3047"));
  EXPECT_FALSE(o.sa->canShowAds);
  // A single frame has to deliver both waiting events.
  world.Step();
  std::vector<std::string> lines;
  for (const auto& l : log.lines())
    if (l.text.find("for 3047") != std::string::npos) lines.push_back(l.text);
  // The video's answer needed a second request (its picture), so the interstitial's came first.
  EXPECT_EQ(lines, (std::vector<std::string>{"adFailedToLoad for 30473", "Ad loaded for 30479"}));
  EXPECT_TRUE(o.sa->canShowAds);
}

}  // namespace
