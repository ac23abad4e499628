// Advertising in the real game, against the real content server on loopback serving content/:
// the configuration fetched and cached, the banner, an interstitial at the threshold closed with
// its button, the server's faults survived, and what every ad request carried.
// Native only: the content server is a process of its own.
#ifndef __EMSCRIPTEN__
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "ads/AdManager.h"
#include "ads/AdmobController.h"
#include "ads/SuperAwesomeScript.h"
#include "automation/Automation.h"
#include "deployment/Deployment.h"
#include "app/Game.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/MessageBus.h"
#include "platform/Mixer.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "platform/ui/EventRouter.h"
#include "platform/Runtime.h"
#include "platform/Scene.h"
#include "platform/ads/AdStage.h"
#include "platform/headless/World.h"
#include "shell/MainAppManager.h"
#include "catalogue/Messages.h"
#include "catalogue/Names.h"
#include "support/ContentServer.h"

using namespace engine;

namespace {

// Counts "OnSceneOver" across scene loads.
class SceneOverCounter : public Component {
 public:
  int count = 0;
  void OnEnable() override { MessageBus::AddListener(msg::OnSceneOver, Listener::Of(this, &SceneOverCounter::Take)); }
  void OnDisable() override { MessageBus::RemoveListener(msg::OnSceneOver, Listener::Of(this, &SceneOverCounter::Take)); }
  void Take(const Message&) { ++count; }
};

// The house-ad service of content/ads and an ad configuration of the test's own, in `site`.
void WriteAdSite(test::TempDir& site, const std::string& config) {
  const std::string ads = std::string(JIGSAW_SOURCE_DIR) + "/content/ads";
  for (const auto& f : std::filesystem::recursive_directory_iterator(ads))
    if (f.is_regular_file()) {
      std::ifstream in(f.path(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      site.Write("content/ads/" + std::filesystem::relative(f.path(), ads).string(), bytes);
    }
  site.Write("content/crosspromo/MarivelJsonFile.json", config);
}

class AdsGameTest : public ::testing::Test {
 protected:
  World world;
  LogCapture log;

  // Boots the game at the menu with the maker's server at `server`.
  void Boot(const std::string& server) {
    engine::Prefs::SetInt(names::prefs::GuideSeen, 1);  // past the first-launch guide
    app::RegisterScenes();
    app::Deployment::Get().LoadText("{\"server\": \"" + server + "\"}");
    engine::Prefs::SetInt(names::prefs::GuideSeen, 1);  // past the first-launch guide
    world.LoadScene(app::kMenuScene);
    world.Step(2);
  }
  void Tap(const std::string& name) {
    auto at = app::automation::WhereIs(name);
    ASSERT_TRUE(at) << name << " is not on the screen";
    world.Tap(*at);
  }
  // Menu -> a picture -> back home, as a child does.
  void VisitPuzzleAndComeBack() {
    Tap("Picture 1");
    world.StepSeconds(0.5f);
    Tap("Home");
    world.StepSeconds(0.5f);
  }
  bool MusicPlaying() {
    GameObject* music = GameObject::Find("MusicManager");
    return music && music->GetComponent<AudioSource>()->isPlaying();
  }
};

TEST_F(AdsGameTest, AMenuVisitCountsOneSceneOverPerPictureButtonAndOneForTheWayBack) {
  test::ClosedPort closed;
  GameObject* keep = GameObject::Create("counter");
  GameObject::DontDestroyOnLoad(keep);
  auto& counter = *keep->AddComponent<SceneOverCounter>();
  Boot("http://127.0.0.1:" + std::to_string(closed.port()) + "/");
  EXPECT_EQ(counter.count, 17);  // the click keeper at launch and 16 picture buttons
  EXPECT_FLOAT_EQ(AdManager::instance()->scenePoints, 17);
  EXPECT_FALSE(app::automation::IsActive("Page2"));  // still hidden before the first picture is drawn
  VisitPuzzleAndComeBack();
  EXPECT_EQ(counter.count, 34);
}

TEST_F(AdsGameTest, BannerThenAnInterstitialOnTheThirdMenuArrivalThatItsButtonCloses) {
  test::ContentServer server(JIGSAW_SOURCE_DIR);
  ASSERT_TRUE(server.ok()) << server.failure();
  Boot(server.Url("/"));
  AdManager* ads = AdManager::instance();
  ASSERT_TRUE(test::StepUntil(world, [&] { return log.Has("yes net") && ads::AdStage::bannerShowing(); }));
  EXPECT_TRUE(log.Has("good"));
  EXPECT_TRUE(Files::Exists(AdManager::CachePath()));
  EXPECT_EQ(ads->AdmobWeight, 45);
  ASSERT_TRUE(test::StepUntil(world, [&] { return ads->GetComponent<AdmobController>()->admobInterstitualReceived; }));

  auto* admob = ads->GetComponent<AdmobController>();
  auto* sa = ads->GetComponent<SuperAwesomeScript>();
  int visits = 0;
  while (!ads::AdStage::fullScreenShowing() && visits < 12) {
    VisitPuzzleAndComeBack();
    ++visits;
    // A try that found nothing loaded asked for a load: wait for one to land.
    if (ads->scenePoints >= ads->numberOfScenesBetweenAds) {
      ASSERT_TRUE(test::StepUntil(world, [&] { return admob->admobInterstitualReceived || sa->canShowAds; }));
    }
  }
  ASSERT_TRUE(ads::AdStage::fullScreenShowing()) << "no ad after " << visits << " visits";
  EXPECT_GE(visits, 2);  // never before the third menu arrival
  EXPECT_TRUE(app::automation::WhereIs("AdClose"));
  auto picture = app::automation::WhereIs("Picture 1");
  ASSERT_TRUE(picture);
  EXPECT_EQ(ui::ControlAt(*picture), nullptr);  // the menu beneath takes no press
  EXPECT_FALSE(ads::AdStage::bannerShowing());
  EXPECT_EQ(Mixer::Get().masterVolume(), 0);    // the game is silent while the ad is up
  EXPECT_EQ(Time::timeScale(), 0);
  int sceneBefore = SceneManager::activeSceneIndex();
  Tap("AdClose");
  ASSERT_TRUE(test::StepUntil(world, [&] { return log.Has("Ads Closed"); }));
  world.StepSeconds(0.5f);
  EXPECT_FALSE(ads::AdStage::fullScreenShowing());
  EXPECT_TRUE(MusicPlaying());
  EXPECT_EQ(Mixer::Get().masterVolume(), 1);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(ads::AdStage::bannerShowing());
  EXPECT_FLOAT_EQ(ads->scenePoints, 0);
  EXPECT_EQ(SceneManager::activeSceneIndex(), sceneBefore);
  EXPECT_TRUE(app::automation::WhereIs("Picture 1"));

  // Every ad request carried the rating and child-directed treatment, and nothing else.
  int adRequests = 0;
  for (const std::string& line : server.RequestLog()) {
    if (line.rfind("ad-request", 0) != 0) continue;
    ++adRequests;
    EXPECT_NE(line.find("max_ad_content_rating=G "), std::string::npos) << line;
    EXPECT_NE(line.find("tag_for_child_directed_treatment=1 "), std::string::npos) << line;
    EXPECT_NE(line.find(" extra=none"), std::string::npos) << line;
  }
  EXPECT_GE(adRequests, 3);
}

TEST_F(AdsGameTest, AnAdClosedOnThePuzzleScreenMovesItOnToTheNextPicture) {
  test::ContentServer server(JIGSAW_SOURCE_DIR);
  ASSERT_TRUE(server.ok()) << server.failure();
  Boot(server.Url("/"));
  AdManager* ads = AdManager::instance();
  ASSERT_TRUE(test::StepUntil(world, [&] {
    return ads->IsNetworkAvail && ads->GetComponent<AdmobController>()->admobInterstitualReceived;
  }));
  Tap("Picture 1");
  world.StepSeconds(0.5f);
  int level = MainAppManager::Instance()->levelNumber;
  ads->AdmobWeight = 99;
  ads->chooseNetwork();
  ASSERT_TRUE(ads::AdStage::fullScreenShowing());
  Tap("AdClose");
  ASSERT_TRUE(test::StepUntil(world, [&] { return log.Has("Reset Game"); }));
  world.StepSeconds(0.5f);
  EXPECT_EQ(MainAppManager::Instance()->levelNumber, level + 1);
  EXPECT_TRUE(app::automation::WhereIs("Start"));
}

TEST_F(AdsGameTest, ASuperAwesomeVideoFromTheServerPlaysToItsEndAndTheGameComesBack) {
  // The maker's files, with a configuration that gives every draw to the video.
  test::TempDir site;
  WriteAdSite(site, R"({"update": "v", "interstitial": {"admob": 0, "saIntertitial": 0, "saVideo": 99},
                        "banners": {"admobBanner": "False", "saBanner": "True"}})");
  test::ContentServer server(site.path());
  ASSERT_TRUE(server.ok()) << server.failure();
  Boot(server.Url("/"));
  AdManager* ads = AdManager::instance();
  // The SuperAwesome banner is the owner now; the first video load comes from a try that finds none.
  ASSERT_TRUE(test::StepUntil(world, [&] { return ads->IsNetworkAvail && ads::AdStage::bannerShowing(); }));
  EXPECT_TRUE(log.Has("Admanager SA Start Banners"));
  auto* sa = ads->GetComponent<SuperAwesomeScript>();
  int visits = 0;
  while (!ads::AdStage::fullScreenShowing() && visits < 8) {
    VisitPuzzleAndComeBack();
    ++visits;
    if (ads->scenePoints >= ads->numberOfScenesBetweenAds) {
      ASSERT_TRUE(test::StepUntil(world, [&] { return sa->canShowAds; }));
    }
  }
  ASSERT_TRUE(ads::AdStage::fullScreenShowing());
  EXPECT_TRUE(log.Has("Going SA Ads Video"));
  EXPECT_TRUE(app::automation::IsActive("AdProgress"));
  EXPECT_FALSE(ads::AdStage::bannerShowing());
  // Nobody taps: the video ends by itself after its 8 seconds.
  log.Clear();
  ASSERT_TRUE(test::StepUntil(world, [&] { return !ads::AdStage::fullScreenShowing(); }, 20));
  ASSERT_TRUE(test::StepUntil(world, [&] { return log.Has("Ads Closed"); }));
  EXPECT_TRUE(log.Has("adClicked for 30479"));
  world.StepSeconds(0.5f);
  EXPECT_TRUE(ads::AdStage::bannerShowing());
  EXPECT_TRUE(MusicPlaying());
  EXPECT_GE(server.CountRequests("ad-request video sdk=superawesome"), 1);
}

// Fourteen menu visits with every draw on one SuperAwesome format: every ad that comes up is
// closed with its button, and after every close (or a show that failed) the banner is back and
// the network goes on loading and showing.
TEST_F(AdsGameTest, EverySuperAwesomeFormatKeepsShowingAfterItsFirstCloseAndTheBannerAlwaysComesBack) {
  struct Case {
    const char* name;
    const char* weights;
    const char* format;
  } cases[] = {{"interstitial", R"("admob": 0, "saIntertitial": 99, "saVideo": 0)", "interstitial"},
               {"video", R"("admob": 0, "saIntertitial": 0, "saVideo": 99)", "video"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir site;
    WriteAdSite(site, std::string(R"({"update": ")") + c.name + R"(", "interstitial": {)" + c.weights +
                          R"(}, "banners": {"admobBanner": "True", "saBanner": "False"}})");
    test::ContentServer server(site.path());
    ASSERT_TRUE(server.ok()) << server.failure();
    log.Clear();
    Boot(server.Url("/"));
    AdManager* ads = AdManager::instance();
    auto* sa = ads->GetComponent<SuperAwesomeScript>();
    ASSERT_TRUE(test::StepUntil(world, [&] { return ads->IsNetworkAvail && ads::AdStage::bannerShowing(); }));
    const std::string requests = std::string("ad-request ") + c.format + " sdk=superawesome";
    int shown = 0, recoveries = 0, requestsAfterFirstClose = -1;
    for (int visit = 1; visit <= 14; ++visit) {
      SCOPED_TRACE("visit " + std::to_string(visit));
      VisitPuzzleAndComeBack();
      const int closes = log.Count("Ads Closed");
      if (ads::AdStage::fullScreenShowing()) {
        ++shown;
        EXPECT_FALSE(ads::AdStage::bannerShowing());
        Tap("AdClose");
        ASSERT_TRUE(test::StepUntil(world, [&] { return log.Count("Ads Closed") > closes; }));
      }
      if (log.Count("Ads Closed") > recoveries) {
        recoveries = log.Count("Ads Closed");
        ASSERT_TRUE(test::StepUntil(world, [&] { return ads::AdStage::bannerShowing(); })) << "no banner after a close";
        if (requestsAfterFirstClose < 0) requestsAfterFirstClose = server.CountRequests(requests);
      }
      // A try that found nothing loaded asked for a load: wait for it to land.
      if (ads->scenePoints >= ads->numberOfScenesBetweenAds) {
        ASSERT_TRUE(test::StepUntil(world, [&] { return sa->canShowAds; })) << "the asked-for load never came";
      }
    }
    EXPECT_GE(shown, 3);
    EXPECT_GT(server.CountRequests(requests), requestsAfterFirstClose) << "no load after the first close";
    EXPECT_FALSE(log.Contains("Going Admob Ads"));
    for (const std::string& line : server.RequestLog()) {
      if (line.rfind("ad-request", 0) != 0) continue;
      EXPECT_NE(line.find("max_ad_content_rating=G tag_for_child_directed_treatment=1 "), std::string::npos) << line;
      EXPECT_NE(line.find(" extra=none"), std::string::npos) << line;
    }
    Runtime::Get().Reset();
  }
}

TEST_F(AdsGameTest, PlayGoesOnThroughEveryServerFaultAndWithTheServerDown) {
  const std::string cases[] = {"/content/ads/*=nofill", "/content/ads/*=status:500", "/content/ads/*=delay:3000",
                               "/content/ads/*=truncate:0", "/content/*=status:503", "down"};
  for (const std::string& fault : cases) {
    SCOPED_TRACE(fault);
    test::ClosedPort closed;
    std::unique_ptr<test::ContentServer> server;
    if (fault != "down") {
      server = std::make_unique<test::ContentServer>(JIGSAW_SOURCE_DIR, std::initializer_list<std::string>{fault});
      ASSERT_TRUE(server->ok()) << server->failure();
    }
    log.Clear();
    Boot(server ? server->Url("/") : "http://127.0.0.1:" + std::to_string(closed.port()) + "/");
    AdManager::instance()->numberOfScenesBetweenAds = 17;  // every menu arrival tries
    if (server) ASSERT_TRUE(test::StepUntil(world, [&] { return server->CountRequests("ad-request") > 0; }));
    else ASSERT_TRUE(test::StepUntil(world, [&] { return log.Has("no net"); }));
    for (int i = 0; i < 3; ++i) VisitPuzzleAndComeBack();
    test::StepUntil(world, [] { return false; }, 1.0);
    EXPECT_FALSE(ads::AdStage::fullScreenShowing());
    EXPECT_FALSE(ads::AdStage::bannerShowing());
    EXPECT_TRUE(app::automation::WhereIs("Picture 1"));
    for (const auto& line : log.lines()) EXPECT_NE(line.level, LogLevel::Warning) << line.text;
    Runtime::Get().Reset();
  }
}

}  // namespace

#endif  // __EMSCRIPTEN__
