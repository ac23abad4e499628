// Nothing on the screen flashes more than three times a second, in either motion mode: the win's
// celebration, a snap's pulse and stars, each stage of the wordless hints and a button asking
// "this one?", measured from the rendered frames.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "automation/Automation.h"
#include "platform/Framebuffer.h"
#include "platform/Screen.h"
#include "platform/SoftwareRenderer.h"
#include "platform/headless/World.h"
#include "shell/Comfort.h"
#include "support/FlashMeter.h"
#include "support/PuzzleInPlay.h"

using namespace engine;

namespace {

constexpr int kTile = 30;  // screen pixels: a small area of the screen, finer than the guidelines' own

float Measure(World& world, float seconds) {
  test::FlashMeter meter(world.frameTime(), kTile);
  Framebuffer fb(Screen::width(), Screen::height());
  SoftwareRenderer renderer;
  for (float t = 0; t < seconds; t += world.frameTime()) {
    world.Step();
    renderer.RenderFull(fb);
    meter.Add(fb);
  }
  return meter.maxFlashesPerSecond();
}

TEST(FlashMeter, CountsABlinkingSquareAndNotASteadyOne) {
  struct Case {
    float hertz;
    float flashes;
  } cases[] = {{0, 0}, {2, 2}, {5, 5}};
  for (const Case& c : cases) {
    test::FlashMeter meter(1 / 30.0f, 10);
    Framebuffer fb(40, 40);
    for (int f = 0; f < 90; ++f) {
      bool on = c.hertz > 0 && std::fmod(f / 30.0f * c.hertz, 1.0f) < 0.5f;
      fb.Clear(on ? Rgba8{255, 255, 255, 255} : Rgba8{20, 20, 20, 255});
      meter.Add(fb);
    }
    EXPECT_NEAR(meter.maxFlashesPerSecond(), c.flashes, 0.5f) << c.hertz << " Hz";
  }
}

struct Moment {
  const char* name;
  std::function<bool(World&, GameController&)> reach;  // brings the game to the moment
  float seconds;                                        // then measured for this long
};

const Moment kMoments[] = {
    {"the win's celebration", [](World& w, GameController& g) { return test::SolveToWin(w, g); }, 4.0f},
    {"a snap's pulse and stars", [](World& w, GameController&) { return test::PlaceOne(w); }, 1.2f},
    {"the first hint (a wiggle or a halo)",
     [](World& w, GameController&) {
       w.StepSeconds(10.1f);
       return app::automation::IsActive("HintHalo") || !app::CalmMode();
     },
     4.0f},
    {"the hand's hint with the glowing place",
     [](World& w, GameController&) {
       w.StepSeconds(26.1f);
       return app::automation::IsActive("HintHand");
     },
     5.0f},
    {"a button asking before it throws the puzzle away",
     [](World& w, GameController&) {
       auto home = app::automation::WhereIs("Home");
       if (!home) return false;
       w.Tap(*home);
       return true;
     },
     2.8f},
};

TEST(FlashLimitTest, NothingFlashesMoreThanThreeTimesASecond) {
  for (bool calm : {false, true})
    for (const Moment& m : kMoments) {
      World world;
      app::SetCalmMode(calm);
      GameController* game = test::StartPuzzle(world);
      ASSERT_NE(game, nullptr);
      ASSERT_TRUE(m.reach(world, *game)) << m.name;
      EXPECT_LE(Measure(world, m.seconds), 3.0f) << m.name << (calm ? ", calm" : "");
    }
}

}  // namespace
