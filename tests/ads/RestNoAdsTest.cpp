// The rest screen shows no ad, against the real content server on loopback: the banner goes
// while it shows, an ad that falls due then is not shown, and both come back once the parent
// gate has ended the rest. Native only: the content server is a process of its own.
#ifndef __EMSCRIPTEN__
#include <gtest/gtest.h>

#include <string>

#include "ads/AdManager.h"
#include "ads/AdmobController.h"
#include "app/Game.h"
#include "automation/Automation.h"
#include "catalogue/Messages.h"
#include "catalogue/Names.h"
#include "corner/PlayRecord.h"
#include "deployment/Deployment.h"
#include "platform/GameObject.h"
#include "platform/MessageBus.h"
#include "platform/Prefs.h"
#include "platform/ads/AdStage.h"
#include "platform/headless/World.h"
#include "shell/ParentLock.h"
#include "support/ContentServer.h"
#include "support/PressControl.h"

using namespace engine;

namespace {

TEST(RestNoAds, NoBannerAndNoFullScreenAdWhileTheRestShowsAndBothAfterIt) {
  test::ContentServer server(JIGSAW_SOURCE_DIR);
  ASSERT_TRUE(server.ok()) << server.failure();
  World world;
  Prefs::SetInt(names::prefs::GuideSeen, 1);
  app::RegisterScenes();
  app::Deployment::Get().LoadText("{\"server\": \"" + server.Url("/") + "\"}");
  world.LoadScene(app::kMenuScene);
  world.Step(2);
  AdManager* ads = AdManager::instance();
  ASSERT_TRUE(test::StepUntil(world, [&] {
    return ads->IsNetworkAvail && ads::AdStage::bannerShowing() &&
           ads->GetComponent<AdmobController>()->admobInterstitualReceived;
  }));

  // The break falls due on the menu: the rest comes at once, and the banner goes.
  corner::SetRestAfterMinutes(10);
  corner::AddPlay(600);
  world.Step(2);
  ASSERT_TRUE(app::automation::IsActive("RestScreen"));
  EXPECT_FALSE(ads::AdStage::bannerShowing());

  // An ad due now (an AdMob interstitial is loaded) is not shown, nor does the banner come back.
  auto makeAdDue = [&] {
    ads->AdmobWeight = 99;
    ads->isAdsReady = true;
    ads->scenePoints = static_cast<float>(ads->numberOfScenesBetweenAds);
    MessageBus::Send(ads, msg::OnSceneOver, 1.0f);
  };
  makeAdDue();
  world.StepSeconds(3);
  EXPECT_FALSE(ads::AdStage::fullScreenShowing());
  EXPECT_FALSE(ads::AdStage::bannerShowing());

  // The gate ends the rest: the banner is back, and the ad due shows at the next chance.
  auto press = [&](const std::string& name) {
    ASSERT_TRUE(test::PressControl(world, name)) << name;
    world.Step(2);
  };
  press("RestEnd");
  press("Year");
  for (char c : std::to_string(ParentLock::YearsBack(30))) press(std::string(1, c));
  press("OK");
  press("Confirm");
  ASSERT_FALSE(app::automation::IsActive("RestScreen"));
  EXPECT_TRUE(test::StepUntil(world, [] { return ads::AdStage::bannerShowing(); }));
  makeAdDue();
  EXPECT_TRUE(test::StepUntil(world, [] { return ads::AdStage::fullScreenShowing(); }));
}

}  // namespace
#endif
