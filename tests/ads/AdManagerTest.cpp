// The ad scheduler: draw bands, thresholds, a network with nothing loaded, the recovery after a
// full-screen ad. The adapters are real; their library answers from the test's own service.
#include <gtest/gtest.h>

#include <climits>

#include "ads/AdManager.h"
#include "ads/AdmobController.h"
#include "ads/SuperAwesomeScript.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/MessageBus.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/ads/AdStage.h"
#include "platform/headless/World.h"
#include "catalogue/Messages.h"
#include "shell/MusicManager.h"
#include "AdTestSupport.h"

using namespace engine;

namespace {

struct Probe {
  std::vector<std::string> calls;
  void Watch(AdSignal& slot, const std::string& name) {
    slot.Add(this, [this, name] { calls.push_back(name); });
  }
  ~Probe() {
    for (AdSignal* s : {&AdManager::LoadAdmobInterstitual, &AdManager::ShowAdmobInterstitual, &AdManager::LoadSuperAVideo,
                        &AdManager::LoadSuperAInterstitual, &AdManager::ShowSuperAInterstitual, &AdManager::ShowSuperAVideo,
                        &AdManager::StartBanners, &AdManager::InitAds, &AdManager::SuperAStartBanners})
      s->Remove(this);
  }
  bool Called(const std::string& name) const { return std::find(calls.begin(), calls.end(), name) != calls.end(); }
};

// The draw the next OnCheckAds will make (the generator is put back to the same seed).
int NextDraw(int seed) {
  Random::InitState(seed);
  int r = Random::Range(1, 100);
  Random::InitState(seed);
  return r;
}

class AdManagerTest : public ::testing::Test {
 protected:
  World world;
  adtest::FakeService service;
  LogCapture log;
  void SetUp() override { service.Install(); }
};

TEST_F(AdManagerTest, EachDrawGoesToItsBandAndANetworkWithNothingLoadedGetsALoad) {
  auto o = adtest::MakeAdObject(false, false);
  o.manager->IsNetworkAvail = true;
  struct Case {
    int a, i, v;  // weights, given as offsets from the draw r below
    const char* line;
    const char* load;
  };
  // r == A -> AdMob; r == A + I -> SA interstitial (asks for a video); r == A + I + V -> SA video.
  const Case cases[] = {{0, 50, 50, "Going Admob Ads", "LoadAdmobInterstitual"},
                        {-10, 10, 50, "Going SA Ads Interstitial", "LoadSuperAVideo"},
                        {-10, 4, 6, "Going SA Ads Video", "LoadSuperAInterstitual"},
                        // Weights near the integer limit: the bands' ends do not overflow.
                        {-10, INT_MAX, INT_MAX, "Going SA Ads Interstitial", "LoadSuperAVideo"},
                        {-10, 4, INT_MAX, "Going SA Ads Video", "LoadSuperAInterstitual"}};
  for (const Case& c : cases) {
    Probe probe;
    probe.Watch(AdManager::LoadAdmobInterstitual, "LoadAdmobInterstitual");
    probe.Watch(AdManager::LoadSuperAVideo, "LoadSuperAVideo");
    probe.Watch(AdManager::LoadSuperAInterstitual, "LoadSuperAInterstitual");
    probe.Watch(AdManager::ShowAdmobInterstitual, "ShowAdmobInterstitual");
    log.Clear();
    int r = NextDraw(40);
    ASSERT_GT(r, 10);
    o.manager->AdmobWeight = r + c.a;
    o.manager->SuperAIntertitialWeight = c.i;
    o.manager->SuperAVideoWeight = c.v;
    o.manager->isAdsReady = true;
    o.manager->adPoints = 1.5f;
    EXPECT_FALSE(o.manager->OnCheckAds()) << c.line;
    EXPECT_EQ(o.manager->randomAd, r);
    EXPECT_TRUE(log.Has(c.line)) << c.line;
    EXPECT_EQ(probe.calls, std::vector<std::string>{c.load}) << c.line;
    EXPECT_TRUE(o.manager->isAdsReady);
    EXPECT_FLOAT_EQ(o.manager->adPoints, 1.5f);
  }
}

TEST_F(AdManagerTest, WithAllWeightsZeroEveryDrawAsksAdmobAndReturnsFalse) {
  auto o = adtest::MakeAdObject(false, false);
  o.manager->IsNetworkAvail = true;
  o.manager->AdmobWeight = o.manager->SuperAIntertitialWeight = o.manager->SuperAVideoWeight = 0;
  Probe probe;
  probe.Watch(AdManager::ShowAdmobInterstitual, "ShowAdmobInterstitual");
  for (int i = 0; i < 20; ++i) {
    o.manager->isAdsReady = true;
    EXPECT_FALSE(o.manager->OnCheckAds());
  }
  EXPECT_EQ(probe.calls.size(), 20u);
  EXPECT_FALSE(log.Contains("Going"));
  EXPECT_TRUE(o.manager->isAdsReady);
}

TEST_F(AdManagerTest, WeightsSummingPast99LeaveNoDrawForTheLastRow) {
  auto o = adtest::MakeAdObject(false, false);
  o.manager->IsNetworkAvail = true;
  o.manager->AdmobWeight = 50;
  o.manager->SuperAIntertitialWeight = 30;
  o.manager->SuperAVideoWeight = 30;
  Probe probe;
  probe.Watch(AdManager::ShowAdmobInterstitual, "ShowAdmobInterstitual");
  for (int i = 0; i < 300; ++i) {
    o.manager->isAdsReady = true;
    o.manager->OnCheckAds();
    ASSERT_GE(o.manager->randomAd, 1);
    ASSERT_LE(o.manager->randomAd, 99);
  }
  EXPECT_TRUE(probe.calls.empty());
}

TEST_F(AdManagerTest, ALoadedNetworkShowsResetsAndHidesTheBanner) {
  auto o = adtest::MakeAdObject();
  o.manager->IsNetworkAvail = true;
  o.manager->AdmobWeight = 99;
  o.admob->admobInterstitualReceived = true;
  o.admob->bannerView->Show();
  o.manager->isAdsReady = true;
  o.manager->adPoints = 5;
  Probe probe;
  probe.Watch(AdManager::ShowAdmobInterstitual, "ShowAdmobInterstitual");
  EXPECT_TRUE(o.manager->OnCheckAds());
  EXPECT_EQ(probe.calls, std::vector<std::string>{"ShowAdmobInterstitual"});
  EXPECT_FLOAT_EQ(o.manager->adPoints, 0);
  EXPECT_FALSE(o.manager->isAdsReady);
  EXPECT_FALSE(o.admob->bannerView->isVisible());
  EXPECT_TRUE(log.Has("Showing AdmobInterstitual"));
}

TEST_F(AdManagerTest, ThreeSceneOversOfOneOrOnePanelCloseMakeAnAttempt) {
  auto o = adtest::MakeAdObject(false, false);
  o.manager->numberOfScenesBetweenAds = 3;
  world.Step();
  MessageBus::Send(nullptr, msg::OnSceneOver, 1.0f);
  MessageBus::Send(nullptr, msg::OnSceneOver, 1.0f);
  EXPECT_EQ(o.manager->randomAd, 0);
  EXPECT_FALSE(o.manager->isAdsReady);
  MessageBus::Send(nullptr, msg::OnSceneOver, 1.0f);
  EXPECT_NE(o.manager->randomAd, 0);
  EXPECT_TRUE(o.manager->isAdsReady);
  // No network: the attempt failed, so the points stay and the next message of any size tries again.
  EXPECT_FLOAT_EQ(o.manager->scenePoints, 3);
  o.manager->randomAd = 0;
  MessageBus::Send(nullptr, msg::OnSceneOver, 0.0f);
  EXPECT_NE(o.manager->randomAd, 0);

  o.manager->scenePoints = 0;
  o.manager->isAdsReady = false;
  o.manager->randomAd = 0;
  MessageBus::Send(nullptr, msg::OnSceneOver, 8.0f);
  EXPECT_NE(o.manager->randomAd, 0);
}

TEST_F(AdManagerTest, ActivitiesMakeAnAdDueWithoutShowingOne) {
  auto o = adtest::MakeAdObject(false, false);
  o.manager->numberOfActivitiesBetweenAds = 7;
  world.Step();
  MessageBus::Send(nullptr, msg::QUESTIONOVER, 2.5f);
  MessageBus::Send(nullptr, msg::QUESTIONOVER, 2.5f);
  EXPECT_FALSE(o.manager->isAdsReady);
  MessageBus::Send(nullptr, msg::QUESTIONOVER, 2.5f);
  EXPECT_TRUE(o.manager->isAdsReady);
  EXPECT_FLOAT_EQ(o.manager->adPoints, 0);
  EXPECT_EQ(o.manager->randomAd, 0);
}

TEST_F(AdManagerTest, ANotLoadedNetworkKeepsTheCountersAndAsksForALoad) {
  service.answer = [](const std::string&) { return adtest::Answer(R"({"fill": false})"); };
  auto o = adtest::MakeAdObject();
  o.manager->numberOfScenesBetweenAds = 3;
  o.manager->AdmobWeight = 99;
  world.Step();
  MessageBus::Send(nullptr, msg::OnNetWorkCheck, true);
  MessageBus::Send(nullptr, msg::QUESTIONOVER, 2.5f);
  Probe probe;
  probe.Watch(AdManager::LoadAdmobInterstitual, "LoadAdmobInterstitual");
  for (int i = 0; i < 3; ++i) MessageBus::Send(nullptr, msg::OnSceneOver, 1.0f);
  EXPECT_TRUE(log.Has("Going Admob Ads"));
  EXPECT_TRUE(probe.Called("LoadAdmobInterstitual"));
  EXPECT_TRUE(log.Has("loading AdmobInterstitual"));
  EXPECT_FLOAT_EQ(o.manager->scenePoints, 3);
  EXPECT_FLOAT_EQ(o.manager->adPoints, 2.5f);
  EXPECT_FALSE(ads::AdStage::fullScreenShowing());
}

TEST_F(AdManagerTest, AfterAnAdClosesMusicPlaysCountersAreZeroAndTheBannerIsBack) {
  GameObject* music = GameObject::Create("MusicManager");
  auto* source = music->AddComponent<AudioSource>();
  source->clip = std::make_shared<AudioClip>();
  source->clip->sampleRate = 48000;
  source->clip->channels = 1;
  source->clip->samples.assign(48000, 0.1f);
  source->loop = true;
  music->AddComponent<MusicManager>();
  auto o = adtest::MakeAdObject();
  o.manager->IsNetworkAvail = true;
  o.manager->AdmobWeight = 99;
  world.Step();
  // A real interstitial: loaded from the service, shown, closed with its button.
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return o.admob->admobInterstitualReceived; }));
  o.admob->HandleStartBanners();
  o.admob->HandleInitAds();
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return ads::AdStage::bannerShowing(); }));
  source->Stop();
  o.manager->isAdsReady = true;
  o.manager->scenePoints = 60;
  o.manager->adPoints = 3;
  ASSERT_TRUE(o.manager->OnCheckAds());
  EXPECT_TRUE(ads::AdStage::fullScreenShowing());
  EXPECT_FALSE(ads::AdStage::bannerShowing());
  EXPECT_EQ(Time::timeScale(), 0);
  ads::AdStage::Close();
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return log.Has("Ads Closed"); }));
  EXPECT_TRUE(log.Has("OnClose Ads"));
  EXPECT_FALSE(o.manager->isAdsReady);
  EXPECT_FALSE(source->isPlaying());
  world.StepSeconds(0.4f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(o.manager->scenePoints, 0);
  EXPECT_FLOAT_EQ(o.manager->adPoints, 0);
  EXPECT_TRUE(ads::AdStage::bannerShowing());
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(log.Has("Reset Game"));  // no puzzle screen in this scene
}

TEST_F(AdManagerTest, ASuperAwesomeInterstitialThatCannotShowBringsTheBannerBack) {
  auto o = adtest::MakeAdObject();
  o.manager->IsNetworkAvail = true;
  o.sa->IsNetworkAvail = true;
  o.manager->AdmobWeight = 0;
  o.manager->SuperAIntertitialWeight = 99;
  world.Step();
  o.admob->HandleStartBanners();
  o.admob->HandleInitAds();
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return ads::AdStage::bannerShowing(); }));
  // Only a video is loaded; the shared flag lets the interstitial band play, with nothing to play.
  o.sa->OnLoadDSAVideoAds();
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return o.sa->canShowAds; }));
  o.manager->isAdsReady = true;
  ASSERT_TRUE(o.manager->OnCheckAds());
  EXPECT_FALSE(ads::AdStage::bannerShowing());
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return log.Has("adFailedToShow for 30473"); }));
  EXPECT_FALSE(ads::AdStage::fullScreenShowing());
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return log.Has("Ads Closed"); }));
  ASSERT_TRUE(adtest::StepUntil(world, [&] { return ads::AdStage::bannerShowing(); }));
  // The counters stay as the attempt left them: nothing more is due until the next threshold.
  EXPECT_FLOAT_EQ(o.manager->adPoints, 0);
  EXPECT_FALSE(o.manager->isAdsReady);
}

// AdMob had nothing to show: SuperAwesome's video takes the turn, or its interstitial when no
// video slot is filled.
TEST_F(AdManagerTest, AFailedAdmobShowHandsTheTurnToTheSuperAwesomeVideoFirst) {
  for (bool videoSlot : {true, false}) {
    SCOPED_TRACE(videoSlot ? "both slots filled" : "only the interstitial slot");
    service.answer = [](const std::string&) { return adtest::Answer(R"({"fill": false})"); };
    auto o = adtest::MakeAdObject(true, false);
    world.Step();
    Probe probe;
    if (videoSlot) probe.Watch(AdManager::ShowSuperAVideo, "ShowSuperAVideo");
    probe.Watch(AdManager::ShowSuperAInterstitual, "ShowSuperAInterstitual");
    o.admob->HandleShowAdmobInterstitual();
    EXPECT_EQ(probe.calls, std::vector<std::string>{videoSlot ? "ShowSuperAVideo" : "ShowSuperAInterstitual"});
    GameObject::Destroy(o.go);
    world.Step();
  }
}

TEST_F(AdManagerTest, EachSuperAwesomeBannerFallBackWaitsTwiceAsLongAsTheOneBefore) {
  auto o = adtest::MakeAdObject(false, false);
  int setups = 0;
  AdManager::StartBanners.Add(this, [&] { ++setups; });
  // The start-up's own set-up (its configuration request fails) comes first.
  bool first = adtest::StepUntil(world, [&] { return setups == 1; });
  setups = 0;
  o.manager->admobBanner = false;
  o.manager->saBanner = true;
  o.manager->OnSaFailToLoadBanner();
  EXPECT_TRUE(o.manager->admobBanner);
  EXPECT_FALSE(o.manager->saBanner);
  world.StepSeconds(1.1f);
  EXPECT_EQ(setups, 1);
  o.manager->OnSaFailToLoadBanner();  // the next one waits 2 s
  world.StepSeconds(1.5f);
  EXPECT_EQ(setups, 1);
  world.StepSeconds(0.6f);
  EXPECT_EQ(setups, 2);
  AdManager::StartBanners.Remove(this);
  EXPECT_TRUE(first);
}

TEST_F(AdManagerTest, ASecondSchedulerDestroysItsOwnObject) {
  auto first = adtest::MakeAdObject(false, false);
  auto second = adtest::MakeAdObject(false, false);
  Ref<GameObject> firstObject(first.go), secondObject(second.go);
  world.Step();
  EXPECT_EQ(AdManager::instance(), first.manager);
  EXPECT_TRUE(firstObject);
  EXPECT_FALSE(secondObject) << "the second scheduler's object outlived it";
  EXPECT_EQ(MessageBus::ListenerCount(msg::OnSceneOver), 1);
}

}  // namespace
