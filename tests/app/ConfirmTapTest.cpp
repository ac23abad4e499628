// A puzzle under way survives a stray tap on home, next picture or restart: the first tap only
// asks (the button grows), a second tap within the window acts; once the window has passed a tap
// asks again. With no puzzle under way one tap acts.
#include <gtest/gtest.h>

#include <string>

#include "automation/Automation.h"
#include "table/ConfirmTap.h"
#include "app/Game.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "catalogue/Names.h"
#include "platform/Scene.h"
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

TEST(ConfirmTapTest, WithNoPuzzleUnderWayOneTapActs) {
  World world;
  Enter(world);
  world.Tap(*app::automation::WhereIs("Home"));
  world.Step(3);
  EXPECT_EQ(SceneManager::activeSceneName(), "MainMenu");
}

}  // namespace
