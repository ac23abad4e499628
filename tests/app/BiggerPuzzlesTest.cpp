// The grown-ups' "bigger puzzles": off at first, the chooser offers the five counts; switched on
// in the settings it offers the larger ones after them, across a relaunch, and a puzzle at the
// largest count is cut; switched off again, a larger count chosen before falls back to the fifth.
#include <gtest/gtest.h>

#include <string>

#include "app/Game.h"
#include "automation/Automation.h"
#include "catalogue/Names.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/headless/World.h"
#include "platform/ui/EventRouter.h"
#include "shell/MainAppManager.h"
#include "shell/OnPuzzleStart.h"
#include "support/PressControl.h"

using namespace engine;

namespace {

void Press(World& world, const std::string& name) {
  ASSERT_TRUE(test::PressControl(world, name)) << name << " is not on the screen";
  world.StepSeconds(ui::kTapGuardSeconds);
}

void Relaunch(World& world) {
  Prefs::Reload();
  app::Boot({"", app::kMenuScene});
  world.Step(2);
}

// Opens the settings panel at the page with the row.
void OpenAtRow(World& world) {
  Press(world, "settingOpen");
  EXPECT_TRUE(test::ShowSettingsRow(world, "BiggerPuzzles"));
}

// Flips the row in the settings panel and reads its label back.
std::string FlipBiggerPuzzles(World& world) {
  OpenAtRow(world);
  Press(world, "BiggerPuzzles");
  std::string label = app::automation::TextOf("BiggerPuzzles/Label").value_or("");
  Press(world, "closeSettings");
  return label;
}

std::string SettingLabel(World& world) {
  OpenAtRow(world);
  std::string label = app::automation::TextOf("BiggerPuzzles/Label").value_or("");
  Press(world, "closeSettings");
  return label;
}

// Opens the first picture's puzzle screen and its piece-count menu.
void OpenChooser(World& world) {
  Press(world, "Picture 1");
  world.Step(2);
  ASSERT_EQ(SceneManager::activeSceneName(), names::scene::GameScene);
  Press(world, "Arrow");
  world.StepSeconds(0.6f);
}

bool GridOffered(int step) { return bool(app::automation::WhereIs("Grid " + std::to_string(step))); }

TEST(BiggerPuzzles, TheSettingAddsTheLargerCountsAndSurvivesARelaunch) {
  World world(2048, 1536);
  Prefs::SetInt(names::prefs::GuideSeen, 1);
  Relaunch(world);
  EXPECT_EQ(SettingLabel(world), "Bigger puzzles: off");
  OpenChooser(world);
  for (int step = 1; step <= OnPuzzleStart::StepCount(); ++step)
    EXPECT_EQ(GridOffered(step), step <= OnPuzzleStart::kFirstSteps) << "Grid " << step << " with the setting off";
  auto* screen = GameObject::FindObjectOfType<OnPuzzleStart>();
  ASSERT_TRUE(screen && screen->mainSlider);
  EXPECT_EQ(screen->mainSlider->maxValue, 5.0f) << "the slider keeps its five stops";

  Press(world, "Home");
  world.Step(2);
  EXPECT_EQ(FlipBiggerPuzzles(world), "Bigger puzzles: on");
  Relaunch(world);
  EXPECT_EQ(SettingLabel(world), "Bigger puzzles: on") << "the choice is kept";
  OpenChooser(world);
  for (int step = 1; step <= OnPuzzleStart::StepCount(); ++step)
    EXPECT_TRUE(GridOffered(step)) << "Grid " << step << " with the setting on";
  Press(world, "Grid " + std::to_string(OnPuzzleStart::StepCount()));
  EXPECT_EQ(app::automation::TextOf("Count").value_or(""), "48 Pieces");
  Press(world, "Arrow");  // closing starts the screen again with the count chosen
  world.Step(3);
  Press(world, "Start");
  world.StepSeconds(0.5f);
  EXPECT_EQ(app::automation::PieceCount(), 48);

  // Off again: the count chosen before is no longer offered; the fifth takes its place.
  Relaunch(world);
  MainAppManager::Instance()->PiecesNumber = OnPuzzleStart::StepCount();
  EXPECT_EQ(FlipBiggerPuzzles(world), "Bigger puzzles: off");
  OpenChooser(world);
  EXPECT_FALSE(GridOffered(OnPuzzleStart::kFirstSteps + 1));
  EXPECT_EQ(app::automation::TextOf("Count").value_or(""), "15 Pieces");
  Press(world, "Arrow");
  world.Step(3);
  Press(world, "Start");
  world.StepSeconds(0.5f);
  EXPECT_EQ(app::automation::PieceCount(), 15);
}

// Switched in the puzzle screen's own settings, the open chooser follows at once.
TEST(BiggerPuzzles, TheChooserFollowsTheSettingAtOnce) {
  World world(1920, 1080);
  Prefs::SetInt(names::prefs::GuideSeen, 1);
  Relaunch(world);
  Press(world, "Picture 1");
  world.Step(2);
  FlipBiggerPuzzles(world);
  Press(world, "Arrow");
  world.StepSeconds(0.6f);
  EXPECT_TRUE(GridOffered(OnPuzzleStart::StepCount()));
  Press(world, "Grid " + std::to_string(OnPuzzleStart::StepCount()));
  EXPECT_EQ(app::automation::TextOf("Count").value_or(""), "48 Pieces");
  EXPECT_FALSE(app::automation::WhereIs("Start")) << "the tall menu leaves no room for it";
  FlipBiggerPuzzles(world);
  EXPECT_FALSE(GridOffered(OnPuzzleStart::StepCount()));
  EXPECT_EQ(app::automation::TextOf("Count").value_or(""), "15 Pieces") << "the count falls to the fifth";
  EXPECT_EQ(MainAppManager::Instance()->PiecesNumber, OnPuzzleStart::kFirstSteps);
}

}  // namespace
