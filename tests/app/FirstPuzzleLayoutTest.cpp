// The gentle first puzzles on every screen shape: after the scatter every piece lies wholly on
// the screen, off the picture and clear of every control, for each of the puzzles and many
// scatters; and the won screen's buttons and sticker keep off the picture and one another.
#include <gtest/gtest.h>

#include <string>

#include "automation/Automation.h"
#include "app/Game.h"
#include "automation/LayoutReport.h"
#include "app/SceneChecks.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/headless/World.h"
#include "platform/ui/UIRect.h"
#include "catalogue/Names.h"

using namespace engine;
using app::layout::ScreenBox;

namespace {

constexpr int kFirstPuzzleScene = 4;
constexpr int kGentlePuzzles = 3;
constexpr int kSeeds = 12;

void StartFirstPuzzle(World& world, int turn, int seed) {
  Prefs::SetInt(names::prefs::GuideSeen, 1);
  Prefs::SetInt(names::prefs::FirstPuzzleNumber, turn);
  Random::PinSeed(seed);
  app::Boot({"", kFirstPuzzleScene});
  world.StepSeconds(1.5f);  // scattered and at rest
}

class FirstPuzzleLayoutTest : public ::testing::TestWithParam<scenechecks::Size> {};

TEST_P(FirstPuzzleLayoutTest, EveryPieceLandsOnTheScreenOffThePictureAndClearOfTheControls) {
  const scenechecks::Size s = GetParam();
  for (int turn = 0; turn < kGentlePuzzles; ++turn)
    for (int seed = 1; seed <= kSeeds; ++seed) {
      World world(s.w, s.h);
      StartFirstPuzzle(world, turn, seed * 37);
      const std::string where = s.Name() + " puzzle " + std::to_string(turn) + " seed " + std::to_string(seed * 37);
      app::layout::Report r = app::layout::Take();
      ASSERT_TRUE(r.board) << where;
      ASSERT_EQ(r.pieces.size(), 4u) << where;
      const ScreenBox screen{0, 0, static_cast<float>(r.width), static_cast<float>(r.height)};
      EXPECT_TRUE(r.board->Inside(screen)) << where << ": the picture leaves the screen";
      ASSERT_FALSE(r.controls.empty()) << where;
      for (const auto& c : r.controls) {
        EXPECT_TRUE(c.box.Inside(screen)) << where << ": " << c.name << " is cut by the screen's edge";
        EXPECT_FALSE(c.box.Overlaps(*r.board)) << where << ": " << c.name << " covers the picture";
      }
      for (const auto& p : r.pieces) {
        const std::string piece = where + ": piece " + std::to_string(p.index);
        EXPECT_EQ(p.state, "loose") << piece;
        EXPECT_TRUE(p.box.Inside(screen)) << piece << " is not wholly on the screen";
        EXPECT_FALSE(p.box.Overlaps(*r.board)) << piece << " lies on the picture";
        for (const auto& c : r.controls) EXPECT_FALSE(p.box.Overlaps(c.box)) << piece << " lies under " << c.name;
      }
    }
}

TEST_P(FirstPuzzleLayoutTest, TheWonScreenKeepsItsButtonsAndStickerOffThePicture) {
  const scenechecks::Size s = GetParam();
  World world(s.w, s.h);
  StartFirstPuzzle(world, 0, 1);
  ASSERT_TRUE(scenechecks::SolveByFinger(world)) << s.Name();
  world.StepSeconds(3);  // the banner, the sticker's pop
  ASSERT_TRUE(app::automation::IsActive("WinPanel"));

  app::layout::Report r = app::layout::Take();
  ASSERT_TRUE(r.board);
  const ScreenBox screen{0, 0, static_cast<float>(r.width), static_cast<float>(r.height)};
  std::vector<app::layout::NamedBox> shown = r.controls;
  shown.push_back({"Banner", scenechecks::BoxOf("Banner")});
  if (app::automation::IsActive("NewSticker")) shown.push_back({"NewSticker", scenechecks::BoxOf("NewSticker")});
  bool next = false;
  for (size_t i = 0; i < shown.size(); ++i) {
    const auto& a = shown[i];
    next = next || a.name.find("Next") != std::string::npos;
    EXPECT_TRUE(a.box.Inside(screen)) << s.Name() << ": " << a.name << " is cut by the screen's edge";
    EXPECT_FALSE(a.box.Overlaps(*r.board)) << s.Name() << ": " << a.name << " covers the picture";
    for (size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(a.box.Overlaps(shown[j].box)) << s.Name() << ": " << a.name << " overlaps " << shown[j].name;
  }
  EXPECT_TRUE(next) << s.Name() << ": no Next button";
}

INSTANTIATE_TEST_SUITE_P(Shapes, FirstPuzzleLayoutTest, ::testing::ValuesIn(scenechecks::kSizes),
                         [](const auto& info) { return scenechecks::TestName(info); });

}  // namespace
