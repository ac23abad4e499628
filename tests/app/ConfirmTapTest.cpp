// A puzzle under way survives a stray tap on home, next picture or restart: the first tap only
// asks (the screen dims, the button grows), a second tap after a pause acts, a quicker one keeps
// asking; once the window has passed a tap asks again, and a tap beside the button takes the
// question back. With no puzzle under way one tap acts.
#include <gtest/gtest.h>

#include <string>

#include "automation/Automation.h"
#include "table/ConfirmTap.h"
#include "app/Game.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "catalogue/Names.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/headless/World.h"

using namespace engine;

namespace {

app::ConfirmTap* Guard(const std::string& name) {
  GameObject* go = GameObject::Find(name);
  return go ? go->GetComponent<app::ConfirmTap>() : nullptr;
}

void Enter(World& world) {
  Prefs::SetInt(names::prefs::GuideSeen, 1);  // past the first-launch guide
  app::Boot({"", app::kMenuScene});
  world.Step();
  world.Tap(*app::automation::WhereIs("Picture 1"));
  world.Step(2);
}

TEST(ConfirmTapTest, AStrayTapKeepsThePuzzleAndASecondTapActs) {
  for (const char* name : {"Home", "NextPicture", "Restart"}) {
    World world;
    Enter(world);
    world.Tap(*app::automation::WhereIs("Start"));
    world.Step(3);
    ASSERT_EQ(app::automation::PieceCount(), 4);
    world.Tap(*app::automation::WhereIs(name));
    world.Step(3);
    EXPECT_EQ(app::automation::PieceCount(), 4) << name << ": one tap threw the puzzle away";
    ASSERT_TRUE(Guard(name) && Guard(name)->armed()) << name;
    EXPECT_TRUE(GameObject::Find("AskDim")) << name << ": the screen is not dimmed while it asks";
    world.StepSeconds(Guard(name)->settle + 0.1f);
    world.Tap(*app::automation::WhereIs(name));
    world.Step(3);
    EXPECT_EQ(app::automation::PieceCount(), 0) << name << ": the second tap did not act";
  }
}

TEST(ConfirmTapTest, AnArmedButtonCalmsDownAndAsksAgain) {
  World world;
  Enter(world);
  world.Tap(*app::automation::WhereIs("Start"));
  world.Step(3);
  app::ConfirmTap* home = Guard("Home");
  ASSERT_NE(home, nullptr);
  world.Tap(*app::automation::WhereIs("Home"));
  ASSERT_TRUE(home->armed());
  world.StepSeconds(home->window + 0.2f);
  EXPECT_FALSE(home->armed());
  world.Tap(*app::automation::WhereIs("Home"));
  world.Step(3);
  EXPECT_EQ(SceneManager::activeSceneName(), "GameScene");
  EXPECT_EQ(app::automation::PieceCount(), 4);
}

// A child drumming on the button, four taps a second for three seconds, never gets past it.
TEST(ConfirmTapTest, DrummingKeepsItAsking) {
  World world;
  Enter(world);
  world.Tap(*app::automation::WhereIs("Start"));
  world.Step(3);
  for (int tap = 0; tap < 12; ++tap) {
    world.Tap(*app::automation::WhereIs("Restart"));
    world.StepSeconds(0.25f);
  }
  EXPECT_EQ(app::automation::PieceCount(), 4);
  ASSERT_TRUE(Guard("Restart")->armed());
}

TEST(ConfirmTapTest, ATapBesideTheButtonTakesTheQuestionBack) {
  World world;
  Enter(world);
  world.Tap(*app::automation::WhereIs("Start"));
  world.Step(3);
  world.Tap(*app::automation::WhereIs("Home"));
  world.Step();
  ASSERT_TRUE(Guard("Home")->armed());
  world.Tap({Screen::width() / 2.0f, Screen::height() / 2.0f});
  world.Step(2);
  EXPECT_FALSE(Guard("Home")->armed());
  EXPECT_EQ(GameObject::Find("AskDim"), nullptr);
  EXPECT_EQ(SceneManager::activeSceneName(), "GameScene");
  EXPECT_EQ(app::automation::PieceCount(), 4);
}

TEST(ConfirmTapTest, WithNoPuzzleUnderWayOneTapActs) {
  World world;
  Enter(world);
  world.Tap(*app::automation::WhereIs("Home"));
  world.Step(3);
  EXPECT_EQ(SceneManager::activeSceneName(), "MainMenu");
}

}  // namespace
