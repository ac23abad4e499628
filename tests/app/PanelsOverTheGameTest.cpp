// The panels over the game: the banner above every scene dims with each of them, and the
// grown-ups' gate keeps working while the game under it is paused.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "automation/Automation.h"
#include "app/Game.h"
#include "platform/ImageCodec.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Texture.h"
#include "platform/Time.h"
#include "platform/ads/AdStage.h"
#include "platform/headless/World.h"
#include "catalogue/Names.h"
#include "shell/ParentLock.h"
#include "support/RecordingOpener.h"
#include "support/PressControl.h"

using namespace engine;

namespace {

void Tap(World& world, const std::string& name, float settle = 0.6f) {
  ASSERT_TRUE(test::PressControl(world, name)) << name << " is not on the screen";
  world.StepSeconds(settle);
}

void Type(World& world, const std::string& year) {
  Tap(world, "Year", 0.1f);
  for (int i = 0; i < 4; ++i) Tap(world, "Delete", 0.1f);
  for (char c : year) Tap(world, std::string(1, c), 0.1f);
  Tap(world, "OK", 0.1f);
}

bool Shaded() { return ads::AdStage::bannerShade().a > 0; }

// A banner as the ad libraries put one up (it stays across scene loads).
void ShowBanner() {
  Texture t(8, 1, "banner");
  auto creative = std::make_shared<ads::Creative>();
  creative->image = "banner.png";
  creative->bytes = ImageCodec::EncodePng(t);
  static int owner;
  ASSERT_TRUE(ads::AdStage::ShowBanner(&owner, creative, {728, 90}));
}

TEST(PanelsOverTheGame, EveryDimmedPanelDimsTheBannerWhileItIsUp) {
  World world;
  app::Boot({"", app::kMenuScene});  // a fresh data folder: the first-launch guide shows
  ShowBanner();
  world.StepSeconds(0.5f);
  ASSERT_TRUE(app::automation::IsActive("Guide"));
  EXPECT_TRUE(Shaded()) << "the guide";
  Tap(world, "GuideSkip");
  EXPECT_FALSE(Shaded()) << "the menu";

  struct Step {
    const char* tap;
    const char* up;  // what shows after the tap; nullptr: no panel
  };
  const Step steps[] = {{"settingOpen", "SettingsPanel"}, {"credits", "CreditsPanel"}, {"closeCredits", "SettingsPanel"},
                        {"RateUs", "RatePanel"},          {"CloseRate", "SettingsPanel"}, {"privacy", "GatePanel"},
                        {"CloseGate", "SettingsPanel"},    {"closeSettings", nullptr}};
  auto walk = [&](const char* where) {
    for (const Step& s : steps) {
      Tap(world, s.tap);
      if (s.up) {
        ASSERT_TRUE(app::automation::IsActive(s.up)) << where << ": " << s.up;
      }
      EXPECT_EQ(Shaded(), s.up != nullptr) << where << " after " << s.tap;
    }
  };
  walk("menu");

  Tap(world, "Picture 1");
  ASSERT_EQ(SceneManager::activeSceneName(), "GameScene");
  EXPECT_FALSE(Shaded());
  walk("puzzle screen");
  Tap(world, "Start", 1.0f);
  Tap(world, "Pause");
  ASSERT_TRUE(app::automation::IsActive("PausePanel"));
  EXPECT_TRUE(Shaded()) << "paused";
  Tap(world, "Resume");
  EXPECT_FALSE(Shaded()) << "playing on";
}

// The ways into the grown-ups' corner take a held press: a child's tap, a drumming of taps or a
// short press open nothing, on the menu and on the puzzle screen.
TEST(PanelsOverTheGame, AChildsTapsOnTheGearOpenNothing) {
  World world;
  Prefs::SetInt(names::prefs::GuideSeen, 1);
  app::Boot({"", app::kMenuScene});
  world.Step(2);
  for (const char* scene : {"menu", "puzzle screen"}) {
    auto gear = app::automation::WhereIs("settingOpen");
    ASSERT_TRUE(gear) << scene;
    world.Tap(*gear);
    for (int i = 0; i < 6; ++i) {
      world.Tap(*gear);
      world.Step(2);
    }
    world.Hold(*gear, 1.0f);
    world.StepSeconds(0.5f);
    EXPECT_FALSE(app::automation::IsActive("SettingsPanel")) << scene;
    ASSERT_TRUE(test::PressControl(world, "settingOpen"));  // a grown-up's held press
    EXPECT_TRUE(app::automation::IsActive("SettingsPanel")) << scene;
    Tap(world, "closeSettings");
    if (std::string(scene) == "menu") Tap(world, "Picture 1");
  }
}

// Escape pauses the game (time scale 0) while the gate is open; a wrong year must still shake
// the panel shut, and the next request must work.
TEST(PanelsOverTheGame, TheGateStaysUsableWhenEscapePausesTheGameUnderIt) {
  World world;
  RecordingOpener opener;
  Prefs::SetInt(names::prefs::GuideSeen, 1);
  app::Boot({"", app::kMenuScene});
  world.Step(2);
  Tap(world, "Picture 1");
  Tap(world, "Start", 1.0f);
  Tap(world, "settingOpen");
  Tap(world, "privacy");
  ASSERT_TRUE(app::automation::IsActive("GatePanel"));
  world.PressKey(KeyCode::Escape);
  world.Step(2);
  ASSERT_EQ(Time::timeScale(), 0) << "Escape pauses the game under the panels";

  Type(world, "1800");
  Tap(world, "Confirm", 1.0f);
  EXPECT_FALSE(app::automation::IsActive("GatePanel")) << "the wrong year's shake ends and closes the panel";
  EXPECT_TRUE(opener.opened.empty());

  Tap(world, "privacy");
  ASSERT_TRUE(app::automation::IsActive("GatePanel"));
  Type(world, std::to_string(ParentLock::YearsBack(30)));
  Tap(world, "Confirm");
  ASSERT_EQ(opener.opened.size(), 1u);
  EXPECT_NE(opener.opened[0].find("privacy"), std::string::npos) << opener.opened[0];
}

}  // namespace
