// The picture to match on the board: at one guide level a small child can see, in the picture
// puzzles and the first puzzles alike, and back at that level after a hint, which leaves the
// child without pieces to touch only briefly.
#include <gtest/gtest.h>

#include <string>

#include "automation/Automation.h"
#include "app/Game.h"
#include "look/Look.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/headless/World.h"
#include "play/GameController.h"
#include "catalogue/Names.h"

using namespace engine;

namespace {

GameController* Game() {
  GameObject* go = GameObject::Find(std::string(names::object::GameManager));
  return go ? go->GetComponent<GameController>() : nullptr;
}

float GuideAlpha() {
  GameController* g = Game();
  return g && g->background ? g->background->material()->color.a : -1;
}

void StartPicturePuzzle(World& world) {
  Prefs::SetInt(names::prefs::GuideSeen, 1);  // past the first-launch guide
  app::Boot({"", app::kMenuScene});
  world.Step();
  world.Tap(*app::automation::WhereIs("Picture 1"));
  world.Step(2);
  world.Tap(*app::automation::WhereIs("Start"));
  world.StepSeconds(1.5f);
}

TEST(GuidePictureTest, ThePictureToMatchIsAtTheGuideLevelInBothKindsOfPuzzle) {
  {
    World world;
    StartPicturePuzzle(world);
    EXPECT_FLOAT_EQ(GuideAlpha(), app::look::kGuideAlpha) << "picture puzzle";
  }
  {
    World world;
    Prefs::SetInt(names::prefs::GuideSeen, 1);
    app::Boot({"", app::kMenuScene});
    world.Step();
    world.Tap(*app::automation::WhereIs("FirstPuzzle"));
    world.StepSeconds(1.5f);
    ASSERT_NE(Game(), nullptr);
    EXPECT_FLOAT_EQ(GuideAlpha(), app::look::kGuideAlpha) << "first puzzle";
  }
}

TEST(GuidePictureTest, AHintLeavesThePictureAtItsGuideLevelAndThePiecesAwayOnlyBriefly) {
  World world;
  StartPicturePuzzle(world);
  GameController* game = Game();
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(app::automation::WhereIs("Hint"));
  world.Tap(*app::automation::WhereIs("Hint"));
  ASSERT_TRUE(game->showHint);
  int hiddenFrames = 0, frames = 0;
  while (game->showHint && frames < 30 * 20) {
    if (app::automation::LoosePieces().empty()) ++hiddenFrames;
    world.Step();
    ++frames;
  }
  ASSERT_FALSE(game->showHint) << "the hint never ended";
  EXPECT_FLOAT_EQ(GuideAlpha(), app::look::kGuideAlpha);
  // The whole picture rises in about a second and a half; the pieces are back as it fades.
  EXPECT_LE(hiddenFrames, 30 * 2) << "frames with nothing to touch";
  EXPECT_FALSE(app::automation::LoosePieces().empty());
}

}  // namespace
