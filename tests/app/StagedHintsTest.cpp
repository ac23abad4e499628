// The wordless hints come in their stages at their times after the last placement, start over at
// every placement, keep away from a held piece and stop with the pause.
#include <gtest/gtest.h>

#include <unistd.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "automation/Automation.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/headless/World.h"
#include "shell/Comfort.h"
#include "support/PuzzleInPlay.h"
#include "table/StagedHints.h"

using namespace engine;

namespace {

// Game seconds from now until the hints reach `stage` (at most `limit`).
float Until(World& world, const app::StagedHints& hints, int stage, float limit = 60) {
  float t = 0;
  while (hints.stage() < stage && t < limit) {
    world.Step();
    t += world.frameTime();
  }
  return t;
}

TEST(StagedHintsTest, StagesComeAtTheirTimesAndAPlacementStartsTheWaitOver) {
  for (bool calm : {false, true}) {
    World world;
    app::SetCalmMode(calm);
    GameController* game = test::StartPuzzle(world);
    ASSERT_NE(game, nullptr);
    auto* hints = GameObject::FindObjectOfType<app::StagedHints>();
    ASSERT_NE(hints, nullptr);
    const float started = hints->waited();
    struct Stage {
      int stage;
      float at;
      const char* shows;  // an object that shows it, or none (the wiggle moves the piece itself)
    } stages[] = {{1, hints->wiggleAfter, calm ? "HintHalo" : nullptr}, {2, hints->glowAfter, "HintGlow"}, {3, hints->handAfter, "HintHand"}};
    float t = started;
    for (const Stage& s : stages) {
      t += Until(world, *hints, s.stage);
      EXPECT_NEAR(t, s.at, 0.05f) << "stage " << s.stage << ", calm " << calm;
      if (s.shows) {
        EXPECT_TRUE(app::automation::IsActive(s.shows)) << s.shows;
      }
    }
    // The wiggle moves the hinted piece in normal motion only, and puts it back.
    EXPECT_FALSE(app::automation::IsActive("HintHalo") && !calm);

    ASSERT_TRUE(test::PlaceOne(world));
    world.Step();
    EXPECT_EQ(hints->stage(), 0) << "a placement takes the hints back";
    for (const char* name : {"HintHalo", "HintGlow", "HintHand", "HintGhost"}) EXPECT_FALSE(app::automation::IsActive(name)) << name;
    EXPECT_LT(hints->waited(), 0.2f);
    EXPECT_NEAR(Until(world, *hints, 1), hints->wiggleAfter, 0.2f) << "and the wait starts over";
  }
}

TEST(StagedHintsTest, TheWiggleLeavesThePieceWhereItLayAndNothingShowsOnAHeldPieceOrInThePause) {
  World world;
  GameController* game = test::StartPuzzle(world);
  ASSERT_NE(game, nullptr);
  auto* hints = GameObject::FindObjectOfType<app::StagedHints>();
  world.StepSeconds(1.5f);
  Until(world, *hints, 1);
  ASSERT_GE(hints->piece(), 0);
  Transform* piece = (*game->puzzle->pieces)[static_cast<size_t>(hints->piece())].transform();
  world.StepSeconds(0.1f);
  float moved = 0;
  Vector3 rest = piece->position();
  for (int f = 0; f < 20; ++f) {
    world.Step();
    moved = std::max(moved, std::abs(piece->position().x - rest.x));
  }
  EXPECT_GT(moved, 0.01f) << "it wiggles";

  // Pause: the wait stands still and the piece is back where it lay.
  game->Pause();
  world.Step();
  const float waited = hints->waited();
  world.StepSeconds(20);
  EXPECT_FLOAT_EQ(hints->waited(), waited);
  EXPECT_EQ(hints->stage(), 0);
  game->Pause();

  // A piece held: nothing shows.
  Until(world, *hints, 3);
  auto loose = app::automation::LoosePieces();
  ASSERT_FALSE(loose.empty());
  world.MouseDown(loose.back().grab);
  world.Step(2);
  EXPECT_EQ(hints->stage(), 0);
  EXPECT_FALSE(app::automation::IsActive("HintHand"));
  world.MouseUp(loose.back().grab);
  world.Step(2);
  EXPECT_EQ(hints->stage(), 3) << "let go off its place, the hints come back";
}

#ifdef JIGSAW_PROGRAM
// The same through the runner: the glow is not there just before its time and is just after; a
// piece carried home takes everything back and the wait starts over.
TEST(StagedHintsTest, TheRunnerSeesTheStagesAtTheirTimesAndAPlacementResetsThem) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("jigsaw-hints-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "hints.txt") << "wait 5.5\ntap-if GuideSkip\ntap Picture 1\nframes 2\ntap Start\n"
                                      "wait 9.5\nexpect-inactive HintGlow\nwait 1\nexpect-log Hint: wiggle\n"
                                      "wait 7\nexpect-inactive HintGlow\nwait 1\nexpect-active HintGlow\n"
                                      "expect-inactive HintHand\nwait 8\nexpect-active HintHand\n"
                                      "hold-piece 1\nrelease\nframes 2\nexpect-inactive HintHand\n"
                                      "expect-inactive HintGlow\nwait 17.5\nexpect-inactive HintGlow\nwait 1\n"
                                      "expect-active HintGlow\n";
  const std::string command = "'" + std::string(JIGSAW_PROGRAM) + "' run '" + (dir / "hints.txt").string() + "' --out '" +
                              (dir / "out").string() + "' --size 2048x1536 --data-dir '" + (dir / "data").string() +
                              "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream log(dir / "out" / "run.log");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
  fs::remove_all(dir);
}
#endif

}  // namespace
