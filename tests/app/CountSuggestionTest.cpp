// The next-count suggestion: a table of play histories and what each suggests; the history kept
// in the preferences, damaged entries left out; and through the real game, three quick, clean
// wins at a count light the next count's grid (across a relaunch too) until another count is
// chosen, and two slow finishes light the smaller one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Game.h"
#include "app/SceneChecks.h"
#include "automation/Automation.h"
#include "catalogue/Names.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/headless/World.h"
#include "platform/ui/EventRouter.h"
#include "shell/MainAppManager.h"
#include "shell/OnPuzzleStart.h"
#include "shell/PieceCounts.h"
#include "table/CountSuggestion.h"

using namespace engine;
using app::Finish;

namespace {

// A finish at `step` with `pieces` pieces, `perPiece` seconds each.
Finish At(int step, int pieces, float perPiece, int misses = 0, int hints = 0, bool won = true) {
  return Finish{step, pieces, perPiece * pieces, misses, hints, won};
}

TEST(CountSuggestion, FollowsATableOfPlayHistories) {
  const Finish quick = At(3, 9, 4), alsoQuick = At(3, 9, 6);  // 6 s a piece is still quick
  struct Case {
    const char* what;
    std::vector<Finish> history;
    int step, highest, suggested;
  };
  const Case cases[] = {
      {"nothing played", {}, 3, 5, 0},
      {"three quick, clean wins", {quick, quick, alsoQuick}, 3, 5, 4},
      {"only two", {quick, quick}, 3, 5, 0},
      {"three, after older finishes elsewhere", {At(1, 4, 30), At(2, 6, 9), quick, quick, quick}, 3, 5, 4},
      {"one a little slow", {quick, At(3, 9, 6.2f), quick}, 3, 5, 0},
      {"one with a hint", {quick, At(3, 9, 4, 0, 1), quick}, 3, 5, 0},
      {"two misses in nine is clean", {quick, At(3, 9, 4, 2), quick}, 3, 5, 4},
      {"three misses in nine is not", {quick, At(3, 9, 4, 3), quick}, 3, 5, 0},
      {"the newest at another count", {quick, quick, quick, At(4, 12, 4)}, 3, 5, 0},
      {"the other count's own streak has only one", {quick, quick, quick, At(4, 12, 4)}, 4, 5, 0},
      {"at the fifth, the larger counts off", {At(5, 15, 3), At(5, 15, 3), At(5, 15, 3)}, 5, 5, 0},
      {"at the fifth, the larger counts on", {At(5, 15, 3), At(5, 15, 3), At(5, 15, 3)}, 5, 10, 6},
      {"at the largest", {At(10, 48, 3), At(10, 48, 3), At(10, 48, 3)}, 10, 10, 0},
      {"two slow finishes", {At(4, 12, 25), At(4, 12, 21)}, 4, 5, 3},
      {"the time ran out, then slow", {At(4, 5, 4, 0, 0, false), At(4, 12, 25)}, 4, 5, 3},
      {"a miss for every piece, twice", {At(4, 12, 4, 12), At(4, 12, 4, 13)}, 4, 5, 3},
      {"two hints, twice", {At(4, 12, 4, 0, 2), At(4, 12, 4, 0, 3)}, 4, 5, 3},
      {"one struggle only", {At(4, 12, 4), At(4, 12, 25)}, 4, 5, 0},
      {"struggles, then a good one", {At(4, 12, 25), At(4, 12, 25), At(4, 12, 10)}, 4, 5, 0},
      {"struggling at the smallest", {At(1, 4, 30), At(1, 4, 30)}, 1, 5, 0},
      {"neither quick nor a struggle", {At(3, 9, 10), At(3, 9, 10), At(3, 9, 10)}, 3, 5, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::SuggestedStep(c.history, c.step, c.highest), c.suggested) << c.what;
}

TEST(CountSuggestion, TheHistoryIsKeptLeavingOutWhatCannotBeRead) {
  World world;
  for (int k = 0; k < app::kKept + 3; ++k) app::RecordFinish(At(2, 6, float(k + 1)));
  Prefs::Reload();
  std::vector<Finish> kept = app::LoadFinishes();
  ASSERT_EQ(int(kept.size()), app::kKept) << "only the newest are kept";
  EXPECT_FLOAT_EQ(kept.back().seconds, 6.0f * (app::kKept + 3));
  EXPECT_FLOAT_EQ(kept.front().seconds, 6.0f * 4);

  std::vector<Finish> read =
      app::ParseFinishes("3:9:20.5:1:0:1;garbage;3:9:x:0:0:1;0:9:1:0:0:1;3:9:1:0:0:7;3:-9:1:0:0:1;3:9:nan:0:0:1;"
                         "3:9:1:0:0:1:5;;4:12:30:2:1:0");
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].step, 3);
  EXPECT_FLOAT_EQ(read[0].seconds, 20.5f);
  EXPECT_EQ(read[0].misses, 1);
  EXPECT_TRUE(read[0].won);
  EXPECT_EQ(read[1].hints, 1);
  EXPECT_FALSE(read[1].won);
  EXPECT_EQ(app::ParseFinishes(app::FormatFinishes(read)).size(), 2u);
}

// Through the game: boots into the puzzle screen of picture 1 at `step`.
void EnterPuzzleScreen(World& world, int step) {
  Prefs::SetInt(names::prefs::GuideSeen, 1);
  app::Boot({"", app::kMenuScene});
  world.Step();
  MainAppManager::Instance()->PiecesNumber = step;
  auto picture = app::automation::WhereIs("Picture 1");
  ASSERT_TRUE(picture);
  world.Tap(*picture);
  world.Step(2);
  ASSERT_EQ(SceneManager::activeSceneName(), names::scene::GameScene);
}

// Starts (unless started) and drags every loose piece home at once through the pointer: a
// quick, clean finish.
void PlayAndWin(World& world) {
  if (auto start = app::automation::WhereIs("Start")) world.Tap(*start);
  for (int i = 0; i < 120 && app::automation::LoosePieces().size() < size_t(app::automation::PieceCount()); ++i)
    world.Step();
  ASSERT_TRUE(scenechecks::SolveByFinger(world));
  world.StepSeconds(1);
  ASSERT_TRUE(app::automation::IsActive("WinPanel"));
}

bool Lit(const std::string& glow) { return app::automation::IsActive(glow); }

TEST(CountSuggestion, ThreeQuickCleanWinsLightTheNextCountUntilAnotherIsChosen) {
  World world(2048, 1536);
  for (int game = 1; game <= 3; ++game) {
    EnterPuzzleScreen(world, 3);
    EXPECT_FALSE(Lit("Glow 4")) << "before win " << game;
    PlayAndWin(world);
  }
  auto* coach = GameObject::FindObjectOfType<app::CountCoach>();
  ASSERT_TRUE(coach);
  EXPECT_EQ(coach->suggested(), 4);
  EXPECT_TRUE(Lit("Glow 4")) << "on the win screen, beside the chooser";
  EXPECT_TRUE(Lit("MenuGlow"));
  for (int k : {1, 2, 3, 5}) EXPECT_FALSE(Lit("Glow " + std::to_string(k)));
  // The suggested grid breathes: larger at some moment, back to its size at another.
  GameObject* grid = GameObject::Find("Grid 4");
  ASSERT_TRUE(grid);
  float smallest = 2, largest = 0;
  for (int i = 0; i < 45; ++i) {
    world.Step();
    smallest = std::min(smallest, grid->transform().localScale().x);
    largest = std::max(largest, grid->transform().localScale().x);
  }
  EXPECT_GT(largest, 1.05f);
  EXPECT_LT(smallest, 1.02f);

  // Kept across a relaunch; gone once the child takes another count.
  Prefs::Reload();
  EnterPuzzleScreen(world, 3);
  EXPECT_TRUE(Lit("Glow 4")) << "after a relaunch";
  auto arrow = app::automation::WhereIs("Arrow");
  ASSERT_TRUE(arrow);
  world.Tap(*arrow);
  world.StepSeconds(0.6f);
  auto grid4 = app::automation::WhereIs("Grid 4");
  ASSERT_TRUE(grid4);
  world.Tap(*grid4);
  world.Step(2);
  EXPECT_FALSE(Lit("Glow 4"));
  EXPECT_FALSE(Lit("MenuGlow"));
  EXPECT_EQ(GameObject::Find("Grid 4")->transform().localScale().x, 1.0f);
}

TEST(CountSuggestion, TwoSlowFinishesLightTheSmallerCount) {
  World world(1920, 1080);
  for (int game = 1; game <= 2; ++game) {
    EnterPuzzleScreen(world, 2);
    auto start = app::automation::WhereIs("Start");
    ASSERT_TRUE(start);
    world.Tap(*start);
    world.Step(5);
    world.StepSeconds(6 * 21.0f);  // more than 20 s a piece, the game running
    PlayAndWin(world);
  }
  std::vector<Finish> history = app::LoadFinishes();
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history.back().step, 2);
  EXPECT_EQ(history.back().pieces, 6);
  EXPECT_GT(history.back().seconds, 6 * 20.0f);
  EXPECT_TRUE(Lit("Glow 1"));
  EXPECT_FALSE(Lit("Glow 3"));
}

// A piece let go on the board away from its home counts as a miss; one put down in the tray not.
TEST(CountSuggestion, AMissIsAPieceLetGoOnTheBoardAwayFromHome) {
  World world(2048, 1536);
  EnterPuzzleScreen(world, 3);
  auto start = app::automation::WhereIs("Start");
  ASSERT_TRUE(start);
  world.Tap(*start);
  for (int i = 0; i < 120 && app::automation::LoosePieces().size() < 9u; ++i) world.Step();
  auto loose = app::automation::LoosePieces();
  ASSERT_GE(loose.size(), 2u);
  // Onto another piece's home: on the board, not its own place.
  auto drag = [&](Vector2 from, Vector2 to) {
    world.MouseDown(from);
    world.Step();
    for (int i = 1; i <= 6; ++i) {
      world.MouseMove(from + (to - from) * (i / 6.0f));
      world.Step();
    }
    world.MouseUp(to);
    world.Step(30);
  };
  drag(loose[0].grab, loose[1].drop);
  for (const auto& piece : app::automation::LoosePieces())
    if (piece.index != loose[0].index) {  // one still in the tray, put down a little further on
      drag(piece.grab, piece.grab + Vector2{0, 8});
      break;
    }
  PlayAndWin(world);
  std::vector<Finish> history = app::LoadFinishes();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].misses, 1);
  EXPECT_EQ(history[0].pieces, 9);
  EXPECT_TRUE(history[0].won);
}

}  // namespace

namespace {

// At the fifth count the next one up exists only with the larger counts: given while the screen
// is up, the suggestion follows at once; taken back, it goes.
TEST(CountSuggestion, AtTheFifthCountTheSuggestionFollowsTheLargerCounts) {
  World world(2048, 1536);
  for (int k = 0; k < app::kQuickRun; ++k) app::RecordFinish(At(5, 15, 3));
  app::SetLargerCounts(false);
  EnterPuzzleScreen(world, 5);
  world.Step(2);
  EXPECT_FALSE(Lit("MenuGlow"));
  app::SetLargerCounts(true);
  world.Step(2);
  EXPECT_TRUE(Lit("Glow 6"));
  EXPECT_TRUE(Lit("MenuGlow"));
  app::SetLargerCounts(false);
  world.Step(2);
  EXPECT_FALSE(Lit("Glow 6"));
  EXPECT_FALSE(Lit("MenuGlow"));
}

}  // namespace
