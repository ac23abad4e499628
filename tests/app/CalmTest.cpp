// Calm motion and strong contrast: calm motion follows the device until a grown-up chooses; a calm
// win throws no confetti and no stars and nothing bounces or nods; strong contrast darkens the
// outlines and strengthens the picture at once on the screen already up; both choices, made in
// the settings panel, survive a restart of the real program.
#include <gtest/gtest.h>

#include <unistd.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "automation/Automation.h"
#include "platform/Framebuffer.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/ReducedMotion.h"
#include "platform/Screen.h"
#include "platform/SoftwareRenderer.h"
#include "platform/SpriteRenderer.h"
#include "platform/headless/World.h"
#include "shell/Comfort.h"
#include "support/PuzzleInPlay.h"

using namespace engine;

namespace {

TEST(CalmTest, CalmMotionFollowsTheDeviceUntilAGrownUpChooses) {
  struct Case {
    bool device;
    int chosen;  // -1 not chosen, else the stored choice
    bool calm;
  } cases[] = {{false, -1, false}, {true, -1, true}, {true, 0, false}, {false, 1, true}, {true, 1, true}};
  for (const Case& c : cases) {
    World world;
    SetDevicePrefersReducedMotion(c.device);
    if (c.chosen >= 0) app::SetCalmMode(c.chosen == 1);
    EXPECT_EQ(app::CalmMode(), c.calm) << "device " << c.device << ", chosen " << c.chosen;
    EXPECT_EQ(app::CalmModeChosen(), c.chosen >= 0);
  }
  SetDevicePrefersReducedMotion(false);
}

// What moved on the screen from a puzzle's start to well after its win.
struct Seen {
  bool confetti = false, stars = false, pulse = false;
  float smallestBanner = 1, largestNext = 1;
};

void Look(Seen& s, GameController& game) {
  s.confetti |= GameObject::Find("Confetti") != nullptr;
  s.stars |= GameObject::Find("Sparkle") != nullptr;
  if (game.puzzle && game.puzzle->pieces)
    for (const PuzzlePiece& p : *game.puzzle->pieces)
      if (p.renderer && p.renderer->drawScale > 1.001f && game.puzzle->currentPiece < 0) s.pulse = true;
  if (GameObject* b = GameObject::Find("Banner")) s.smallestBanner = std::min(s.smallestBanner, b->transform().localScale().x);
  if (Transform* w = game.winUI ? game.winUI->transform().Find("Next") : nullptr)
    s.largestNext = std::max(s.largestNext, w->localScale().x);
}

TEST(CalmTest, ACalmWinThrowsNoConfettiNorStarsAndNothingBounces) {
  for (bool calm : {false, true}) {
    World world;
    app::SetCalmMode(calm);
    GameController* game = test::StartPuzzle(world);
    ASSERT_NE(game, nullptr);
    Seen seen;
    for (int guard = 0; guard < 200 && !game->gameFinished; ++guard) {
      if (!test::PlaceOne(world)) world.Step();
      for (int f = 0; f < 4; ++f) {
        Look(seen, *game);
        world.Step();
      }
    }
    ASSERT_TRUE(game->gameFinished);
    for (int f = 0; f < 150; ++f) {
      Look(seen, *game);
      world.Step();
    }
    EXPECT_TRUE(app::automation::IsActive("WinPanel"));
    // The normal game shows each of these, so their absence in calm motion is the mode's doing.
    EXPECT_EQ(seen.confetti, !calm) << "confetti, calm " << calm;
    EXPECT_EQ(seen.stars, !calm) << "stars, calm " << calm;
    EXPECT_EQ(seen.pulse, !calm) << "the snap's pulse, calm " << calm;
    EXPECT_EQ(seen.smallestBanner < 0.99f, !calm) << "the banner's bounce, calm " << calm;
    EXPECT_EQ(seen.largestNext > 1.001f, !calm) << "the next button's nod, calm " << calm;
  }
}

// Pixels of the screen darker than the outline's usual brown could make them.
int DarkPixels() {
  Framebuffer fb(Screen::width(), Screen::height());
  SoftwareRenderer().RenderFull(fb);
  int dark = 0;
  for (int y = 0; y < fb.height(); ++y)
    for (int x = 0; x < fb.width(); ++x) {
      Rgba8 p = fb.at(x, y);
      dark += p.r + p.g + p.b < 3 * 40;
    }
  return dark;
}

TEST(CalmTest, StrongContrastDarkensTheOutlinesAndStrengthensThePictureAtOnce) {
  World world;
  GameController* game = test::StartPuzzle(world);
  ASSERT_NE(game, nullptr);
  world.StepSeconds(1.5f);  // the scatter's glide over
  const int before = DarkPixels();
  const float guide = game->backgroundColor.a;
  app::SetHighContrast(true);
  world.Step(2);
  const int after = DarkPixels();
  EXPECT_GT(after, before * 2 + 1000) << "outlines: " << before << " dark pixels before, " << after << " after";
  EXPECT_GE(game->backgroundColor.a, guide * 1.8f) << "the picture on the board";
  EXPECT_FLOAT_EQ(game->background->material()->color.a, game->backgroundColor.a);
  app::SetHighContrast(false);
  world.Step(2);
  EXPECT_NEAR(DarkPixels(), before, before / 20 + 50) << "and back";
  EXPECT_FLOAT_EQ(game->backgroundColor.a, guide);
}

#ifdef JIGSAW_PROGRAM
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `jigsaw run` on SCRIPT with the data folder DATA, on a tablet; true when every command held.
bool RunScript(const fs::path& dir, const std::string& name, const std::string& script, const std::string& env = "") {
  std::ofstream(dir / (name + ".txt")) << script;
  const std::string command = env + " '" + std::string(JIGSAW_PROGRAM) + "' run '" + (dir / (name + ".txt")).string() +
                              "' --out '" + (dir / name).string() + "' --size 2048x1536 --data-dir '" +
                              (dir / "data").string() + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(CalmTest, TheChoicesSurviveARestartAndTheDeviceSetsTheFirstOne) {
  const fs::path dir = fs::temp_directory_path() / ("jigsaw-calm-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The rows may lie on a later page of the settings, as other features add theirs.
  const std::string open =
      "wait 5.5\ntap-if GuideSkip\nframes 2\ntap settingOpen\nframes 2\npage-to SettingsNext Calm\n";
  const std::string toContrast = "page-to SettingsNext Contrast\n";
  // A device that asks for less motion: calm from the first launch; the grown-up turns it off and
  // strong outlines on.
  ASSERT_TRUE(RunScript(dir, "first",
                  open + "expect-text Calm/Label Calm motion: on\ntap Calm\nframes 2\nexpect-text Calm/Label Calm motion: off\n" +
                      toContrast +
                      "expect-text Contrast/Label Strong outlines: off\ntap Contrast\nframes 2\n"
                      "expect-text Contrast/Label Strong outlines: on\n",
                  "JIGSAW_REDUCED_MOTION=1"))
      << ReadAll(dir / "first" / "run.log");
  // The choice holds over the device's wish from then on.
  ASSERT_TRUE(RunScript(dir, "second",
                  open + "expect-text Calm/Label Calm motion: off\ntap Calm\nframes 2\nexpect-text Calm/Label Calm motion: on\n" +
                      toContrast + "expect-text Contrast/Label Strong outlines: on\n",
                  "JIGSAW_REDUCED_MOTION=1"))
      << ReadAll(dir / "second" / "run.log");
  // Calm again, on a device that does not ask: a whole puzzle won without confetti or stars.
  ASSERT_TRUE(RunScript(dir, "third",
                  open + "expect-text Calm/Label Calm motion: on\n" + toContrast +
                      "expect-text Contrast/Label Strong outlines: on\n"
                      "tap closeSettings\nframes 2\ntap Picture 1\nframes 2\ntap Start\nwait 0.5\nsolve\n"
                         "expect-inactive Sparkle\nframes 1\nexpect-active WinPanel\nexpect-inactive Confetti\n"
                         "wait 1\nexpect-inactive Confetti\n",
                  "JIGSAW_REDUCED_MOTION=0"))
      << ReadAll(dir / "third" / "run.log");
  fs::remove_all(dir);
}
#endif

}  // namespace
