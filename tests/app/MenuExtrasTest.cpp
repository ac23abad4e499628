// What the menu offers beside the pictures: the first-launch guide, the gentle first puzzle for the
// youngest, and the sound effects switch.
#include <gtest/gtest.h>

#include <string>

#include "automation/Automation.h"
#include "guide/FirstLaunchGuide.h"
#include "app/Game.h"
#include "app/SceneChecks.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/MessageBus.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/headless/World.h"
#include "platform/ui/Text.h"
#include "platform/ui/EventRouter.h"
#include "play/GameController.h"
#include "play/MainMenu.h"
#include "catalogue/Messages.h"
#include "catalogue/Names.h"
#include "shell/StickerBook.h"
#include "support/PressControl.h"

using namespace engine;

namespace {

void TapOn(World& world, const std::string& name) {
  ASSERT_TRUE(test::PressControl(world, name)) << name << " is not on the screen";
  world.Step();
}

void Relaunch(World& world) {
  Prefs::Reload();
  StickerBook::Reload();
  app::Boot({"", app::kMenuScene});
  world.Step(2);
}

TEST(FirstLaunchGuide, ShowsOnceOverTheMenuHoldingTimeAndIsSeenThroughItsFourPictures) {
  World world(844, 390);  // the smallest phone we aim at, in CSS pixels
  LogCapture log;
  app::Boot({"", app::kMenuScene});
  world.Step(2);
  ASSERT_TRUE(app::automation::IsActive("Guide"));
  EXPECT_EQ(Time::timeScale(), 0.0f) << "the menu stands still behind the guide";
  auto picture = app::automation::WhereIs("Picture 1");
  ASSERT_TRUE(picture);
  ui::Control* under = ui::ControlAt(*picture);
  EXPECT_TRUE(!under || under->gameObject().name() != "Picture 1") << "the guide covers the menu";
  for (const auto& t : ui::FindSmallTouchTargets(Screen::width(), Screen::height(), 48))
    ADD_FAILURE() << t.path << " is only " << t.width << "x" << t.height << " px";

  const char* texts[] = {"Hello!", "Drag a piece", "It snaps home!", "Win a sticker!"};
  for (const char* text : texts) {
    EXPECT_EQ(app::automation::TextOf("GuideText"), std::string(text));
    TapOn(world, "GuideNext");
  }
  world.Step(2);
  EXPECT_FALSE(app::automation::IsActive("Guide"));
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_TRUE(log.Has("guide seen"));
  under = ui::ControlAt(*picture);
  EXPECT_TRUE(under && under->gameObject().name() == "Picture 1") << "the menu answers again";

  Relaunch(world);
  EXPECT_FALSE(app::automation::IsActive("Guide")) << "shown once";
}

TEST(FirstLaunchGuide, SkippedItStaysAwayUntilAGrownUpAsksForItAgain) {
  World world;
  app::Boot({"", app::kMenuScene});
  world.Step(2);
  TapOn(world, "GuideNext");
  TapOn(world, "GuideSkip");
  world.Step(2);
  EXPECT_FALSE(app::automation::IsActive("Guide"));
  EXPECT_EQ(Time::timeScale(), 1.0f);
  Relaunch(world);
  EXPECT_FALSE(app::automation::IsActive("Guide"));

  app::ShowGuideAgain();
  world.Step(3);
  EXPECT_TRUE(app::automation::IsActive("Guide"));
  EXPECT_EQ(app::automation::TextOf("GuideText"), std::string("Hello!"));
}

TEST(FirstLaunchGuide, TheSettingsPanelOffersItAgain) {
  World world;
  Prefs::SetInt(names::prefs::GuideSeen, 1);
  app::Boot({"", app::kMenuScene});
  world.Step(2);
  EXPECT_FALSE(app::automation::IsActive("Guide"));
  TapOn(world, "settingOpen");
  world.StepSeconds(0.3f);
  ASSERT_TRUE(test::ShowSettingsRow(world, "ShowGuide"));
  EXPECT_EQ(app::automation::TextOf("ShowGuide/Label"), std::string("Show the guide"));
  TapOn(world, "ShowGuide");
  world.Step(3);
  EXPECT_TRUE(app::automation::IsActive("Guide"));
}

TEST(FirstLaunchGuide, AKilledLaunchShowsItAgain) {
  World world;
  app::Boot({"", app::kMenuScene});
  world.Step(2);
  TapOn(world, "GuideNext");
  Relaunch(world);  // no orderly end: the guide was not seen through
  EXPECT_TRUE(app::automation::IsActive("Guide"));
}

TEST(FirstPuzzle, FourBigPiecesStartAtOnceAndAWinGivesTheStickerAndTheNextPicture) {
  World world;
  Prefs::SetInt(names::prefs::GuideSeen, 1);
  LogCapture log;
  app::Boot({"", app::kMenuScene});
  world.Step(2);
  TapOn(world, "FirstPuzzle");
  world.Step(3);
  ASSERT_EQ(SceneManager::activeSceneName(), std::string(names::scene::FirstPuzzle));
  EXPECT_TRUE(log.Has("first puzzle: 08_duck"));
  EXPECT_FALSE(log.Contains("ChoosePuzzle component")) << "no warning from the picker";
  world.StepSeconds(0.5f);
  EXPECT_EQ(app::automation::PieceCount(), 4);
  EXPECT_FALSE(app::automation::IsActive("Start")) << "nothing to press before playing";

  ASSERT_TRUE(scenechecks::SolveByFinger(world));
  world.StepSeconds(1);
  ASSERT_TRUE(app::automation::IsActive("WinPanel"));
  EXPECT_TRUE(app::automation::IsActive("NewSticker"));
  EXPECT_TRUE(StickerBook::Has("08_duck"));

  TapOn(world, "Next");
  world.Step(3);
  EXPECT_TRUE(log.Has("first puzzle: 16_teddy_bear"));
  EXPECT_EQ(Prefs::GetInt(names::prefs::FirstPuzzleNumber), 1);
}

TEST(StickerBoard, EveryButtonAndStickerIsBigEnoughOnTheSmallestPhone) {
  World world(844, 390);
  Prefs::SetInt(names::prefs::GuideSeen, 1);
  StickerBook::Reload();
  ASSERT_TRUE(StickerBook::Grant("01_lion", 0));
  app::Boot({"", app::kMenuScene});
  world.Step(2);
  TapOn(world, "Stickers");
  world.Step(3);
  ASSERT_EQ(SceneManager::activeSceneName(), std::string(names::scene::StickerBoard));
  auto lion = app::automation::WhereIs("Sticker 1");
  ASSERT_TRUE(lion);
  world.Tap(*lion);  // touched: the turn buttons come
  world.Step();
  EXPECT_TRUE(app::automation::IsActive("TurnLeft"));
  for (const auto& t : ui::FindSmallTouchTargets(Screen::width(), Screen::height(), 48))
    ADD_FAILURE() << t.path << " is only " << t.width << "x" << t.height << " px";
  // A sticker is at least as big as a button: 48 CSS px on this phone.
  Camera* cam = Camera::main();
  Vector3 a = cam->WorldToScreenPoint({0, 0, 0}), b = cam->WorldToScreenPoint({StickerBook::kStickerSize, 0, 0});
  EXPECT_GE(b.x - a.x, 48);
}

struct ClickCounter : Object {
  int clicks = 0;
  void OnClick(const Message&) { ++clicks; }
};

TEST(MenuExtras, EveryButtonOfTheGuideTheBoardAndTheFirstPuzzleClicksOnce) {
  World world;
  ClickCounter counter;
  MessageBus::AddListener(msg::PopButton, Listener::Of(&counter, &ClickCounter::OnClick));
  StickerBook::Reload();
  ASSERT_TRUE(StickerBook::Grant("01_lion", 0));
  app::Boot({"", app::kMenuScene});
  world.Step(2);
  for (const char* name : {"GuideNext", "GuideSkip", "Stickers", "TurnLeft", "TurnRight", "Home", "FirstPuzzle",
                           "Home"}) {
    if (std::string(name) == "TurnLeft") {  // the turn buttons come with a touched sticker
      world.Tap(*app::automation::WhereIs("Sticker 1"));
      world.Step();
    }
    int before = counter.clicks;
    TapOn(world, name);
    EXPECT_EQ(counter.clicks, before + 1) << name << " did not click once";
    world.StepSeconds(0.3f);
  }
  EXPECT_EQ(SceneManager::activeSceneName(), std::string(names::scene::MainMenu));
}

TEST(SoundSwitch, OffInTheSettingsSilencesThePuzzleScreensEffectsAcrossALaunch) {
  World world;
  Prefs::SetInt(names::prefs::GuideSeen, 1);
  app::Boot({"", app::kMenuScene});
  world.Step(2);
  TapOn(world, "settingOpen");
  world.StepSeconds(0.3f);
  ASSERT_TRUE(test::ShowSettingsRow(world, "Sounds"));
  EXPECT_EQ(app::automation::TextOf("Sounds/Label"), std::string("Sounds: on"));
  auto* menuSounds = GameObject::FindObjectOfType<MainMenu>();
  ASSERT_NE(menuSounds, nullptr);
  TapOn(world, "Sounds");
  EXPECT_EQ(Prefs::GetInt(names::prefs::SoundPlayer, -1), 0);
  EXPECT_EQ(app::automation::TextOf("Sounds/Label"), std::string("Sounds: off"));
  EXPECT_FALSE(menuSounds->soundPlayer->enabled()) << "the guide's sounds stop at once";

  Relaunch(world);
  TapOn(world, "settingOpen");
  world.StepSeconds(0.3f);
  ASSERT_TRUE(test::ShowSettingsRow(world, "Sounds"));
  EXPECT_EQ(app::automation::TextOf("Sounds/Label"), std::string("Sounds: off"));
  TapOn(world, "closeSettings");
  world.StepSeconds(0.3f);
  TapOn(world, "Picture 1");
  world.Step(3);
  auto* game = GameObject::FindObjectOfType<GameController>();
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(game->soundPlayer);
  EXPECT_FALSE(game->soundPlayer->enabled());
}

}  // namespace
