// The puzzle in progress: the same cut comes back whatever seed the next cut would take, a drop
// is kept at once, records that do not fit are dropped, and starting afresh clears it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Game.h"
#include "automation/Automation.h"
#include "catalogue/Names.h"
#include "generation/PuzzleGenerator_Runtime.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/headless/World.h"
#include "play/GameController.h"
#include "shell/MainAppManager.h"
#include "table/PuzzleInProgress.h"

using namespace engine;

namespace {

const std::string kKey = "Puzzle_01_lion_3x3";

PuzzleGenerator_Runtime* Cutter() {
  GameObject* m = GameObject::Find(std::string(names::object::GameManager));
  return m ? m->GetComponent<PuzzleGenerator_Runtime>() : nullptr;
}
PuzzleController* Running() {
  GameObject* m = GameObject::Find(std::string(names::object::GameManager));
  GameController* g = m ? m->GetComponent<GameController>() : nullptr;
  return g && g->enabled() ? g->puzzle.get() : nullptr;
}

// Every cell's four edge kinds, in grid order: what makes one cut another.
std::vector<int> EdgesOfTheCut() {
  std::vector<int> kinds;
  if (PuzzleGenerator_Runtime* c = Cutter())
    for (const PuzzleElement& e : c->puzzleGrid) kinds.insert(kinds.end(), {e.top, e.left, e.bottom, e.right});
  return kinds;
}

struct Laid {
  std::vector<int> moved;
  std::vector<Vector3> at;
};
Laid LaidOut() {
  Laid l;
  if (PuzzleController* p = Running()) {
    l.moved = *p->movedPieces;
    for (PuzzlePiece& piece : *p->pieces) l.at.push_back(piece.transform()->position());
  }
  return l;
}

class PuzzleInProgressTest : public ::testing::Test {
 protected:
  World world{2532, 1170};

  void SetUp() override {
    Prefs::SetInt(names::prefs::GuideSeen, 1);
    app::Boot({"", app::kMenuScene});
    world.Step(2);
    MainAppManager::Instance()->PiecesNumber = 3;  // 9 pieces
  }

  void Tap(const std::string& name) {
    auto at = app::automation::WhereIs(name);
    ASSERT_TRUE(at) << name;
    world.Tap(*at);
    world.Step(2);
  }
  void OpenTheLion() { Tap("Picture 1"); }
  void StartAndSettle() {
    Tap("Start");
    world.StepSeconds(1.5f);
  }
  // Drags the first loose piece home, and another a little way off.
  void PlaceOneDropOne() {
    auto loose = app::automation::LoosePieces();
    ASSERT_GE(loose.size(), 2u);
    world.Drag(loose[0].grab, loose[0].drop, 6);
    world.StepSeconds(0.6f);
    loose = app::automation::LoosePieces();
    world.Drag(loose[0].grab, loose[0].grab + Vector2{120, 40}, 6);
    world.StepSeconds(0.6f);
  }
  // A button that would throw the puzzle away asks first, and acts on a second, unhurried tap.
  void TapTwice(const std::string& name) {
    Tap(name);
    world.StepSeconds(1.0f);
    Tap(name);
  }
  void LeaveForTheMenu() {
    TapTwice("Home");
    ASSERT_EQ(SceneManager::activeSceneName(), names::scene::MainMenu);
  }
};

TEST_F(PuzzleInProgressTest, TheSameCutComesBackThoughTheNextCutWouldTakeAnotherSeed) {
  Random::PinSeed(417);
  OpenTheLion();
  StartAndSettle();
  PlaceOneDropOne();
  const std::vector<int> cut = EdgesOfTheCut();
  const Laid left = LaidOut();
  ASSERT_EQ(left.moved.size(), 8u);
  LeaveForTheMenu();

  Random::PinSeed(7);
  OpenTheLion();
  ASSERT_NE(Running(), nullptr) << "the puzzle did not come back at once";
  EXPECT_FALSE(app::automation::IsActive("Start"));
  EXPECT_EQ(EdgesOfTheCut(), cut);
  const Laid back = LaidOut();
  EXPECT_EQ(back.moved, left.moved) << "the loose pieces are picked in another order";
  ASSERT_EQ(back.at.size(), left.at.size());
  for (size_t i = 0; i < left.at.size(); ++i) {
    EXPECT_NEAR(back.at[i].x, left.at[i].x, 1e-3f) << "piece " << i;
    EXPECT_NEAR(back.at[i].y, left.at[i].y, 1e-3f) << "piece " << i;
  }
  world.Step();
  EXPECT_EQ(GameObject::Find("Sparkle"), nullptr) << "the pieces already home snapped again";

  // Started afresh: the record goes, the next cut is a new one (seed 7 cuts otherwise).
  TapTwice("Restart");
  EXPECT_FALSE(app::PuzzleRecords::Find(kKey));
  EXPECT_TRUE(app::automation::IsActive("Start"));
  StartAndSettle();
  EXPECT_NE(EdgesOfTheCut(), cut);
  std::optional<app::PuzzleRecord> fresh = app::PuzzleRecords::Find(kKey);
  ASSERT_TRUE(fresh) << "the new cut keeps no record";
  EXPECT_EQ(fresh->seed, 7);
  EXPECT_EQ(fresh->loose.size(), 9u);
}

// With no piece placed yet the puzzle looks freshly scattered; it is not tidied into the table's
// slots as a fresh scatter is.
TEST_F(PuzzleInProgressTest, NothingPlacedYetTheDroppedPiecesStayWhereTheyLay) {
  OpenTheLion();
  StartAndSettle();
  auto loose = app::automation::LoosePieces();
  ASSERT_FALSE(loose.empty());
  world.Drag(loose[0].grab, loose[0].grab + Vector2{90, 70}, 6);
  world.StepSeconds(0.6f);
  const Laid left = LaidOut();
  ASSERT_EQ(left.moved.size(), 9u);
  LeaveForTheMenu();
  OpenTheLion();
  world.StepSeconds(0.6f);
  const Laid back = LaidOut();
  ASSERT_EQ(back.at.size(), left.at.size());
  for (size_t i = 0; i < left.at.size(); ++i) {
    EXPECT_NEAR(back.at[i].x, left.at[i].x, 1e-3f) << "piece " << i;
    EXPECT_NEAR(back.at[i].y, left.at[i].y, 1e-3f) << "piece " << i;
  }
}

// A kill may follow a release at once: the record has it on that frame, before any glide ends.
TEST_F(PuzzleInProgressTest, APlacementAndADropAreKeptOnTheFrameOfTheRelease) {
  OpenTheLion();
  StartAndSettle();
  auto loose = app::automation::LoosePieces();
  ASSERT_GE(loose.size(), 2u);
  auto where = [](int index) {
    std::optional<app::PuzzleRecord> r = app::PuzzleRecords::Find(kKey);
    if (r)
      for (const auto& l : r->loose)
        if (l.index == index) return std::optional<Vector2>(l.at);
    return std::optional<Vector2>();
  };

  const int placed = loose[0].index;
  world.Drag(loose[0].grab, loose[0].drop, 6);  // released in its last frame; the piece glides home
  ASSERT_NE(Running(), nullptr);
  ASSERT_FALSE(Running()->piecesInMovement->empty()) << "no glide home to outlast";
  EXPECT_FALSE(where(placed)) << "the placed piece is still kept as loose";
  world.StepSeconds(0.6f);

  loose = app::automation::LoosePieces();
  const int dropped = loose[0].index;
  world.Drag(loose[0].grab, loose[0].grab + Vector2{150, 60}, 6);
  std::optional<Vector2> kept = where(dropped);
  ASSERT_TRUE(kept);
  world.StepSeconds(1.0f);  // at rest now, wherever the table sent it
  std::optional<Vector2> settled = where(dropped);
  ASSERT_TRUE(settled);
  EXPECT_NEAR(kept->x, settled->x, 1e-3f);
  EXPECT_NEAR(kept->y, settled->y, 1e-3f);
}

TEST_F(PuzzleInProgressTest, ARecordThatDoesNotFitIsDroppedAndThePuzzleStartsNew) {
  struct Case {
    const char* what;
    const char* entry;
  };
  const Case cases[] = {
      {"another count", R"({"seed": 1, "cols": 2, "rows": 2, "loose": [[0, -0.5, 0]]})"},
      {"a piece out of range", R"({"seed": 1, "cols": 3, "rows": 3, "loose": [[9, -0.5, 0]]})"},
      {"a piece twice", R"({"seed": 1, "cols": 3, "rows": 3, "loose": [[2, -0.5, 0], [2, -0.6, 0]]})"},
      {"nothing loose", R"({"seed": 1, "cols": 3, "rows": 3, "loose": []})"},
      {"far away", R"({"seed": 1, "cols": 3, "rows": 3, "loose": [[2, -500, 0]]})"},
      {"not a record", R"({"seed": "one", "cols": 3, "rows": 3, "loose": [[2, -0.5, 0]]})"},
      {"a torn place", R"({"seed": 1, "cols": 3, "rows": 3, "loose": [[2, -0.5]]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Files::WriteText(app::PuzzleRecords::kFileName, "{\"" + kKey + "\": " + c.entry + "}\n"));
    app::PuzzleRecords::Reload();
    Tap("Picture 1");
    EXPECT_EQ(Running(), nullptr);
    EXPECT_TRUE(app::automation::IsActive("Start"));
    EXPECT_FALSE(app::PuzzleRecords::Find(kKey));
    Tap("Home");
  }
}

}  // namespace
