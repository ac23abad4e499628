// The one frame loop, driven through a platform that writes down each step it is asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Component.h"
#include "platform/FrameLoop.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ScreenFade.h"
#include "platform/Time.h"
#include "platform/headless/World.h"

using namespace engine;

namespace {

std::vector<std::string>* g_log = nullptr;

std::string Ms(double seconds) { return std::to_string(std::lround(seconds * 1000)) + "ms"; }

struct Game : Component {
  void Update() override { g_log->push_back("game " + Ms(Time::unscaledDeltaTime())); }
};

struct Platform final : Backend {
  Pacing how = Pacing::Display;
  double now = 0;
  double drawCost = 0;  // seconds a Draw takes
  bool covered = false, busy = false, changed = true, open = true, throwOnDraw = false;
  std::vector<std::string> log;
  FrameReport report;

  Pacing pacing() const override { return how; }
  double Now() override { return now; }
  bool TakeInput() override {
    log.push_back("input");
    return open;
  }
  bool Covered() override { return covered; }
  bool Draw(bool whole) override {
    log.push_back(whole ? "draw whole" : "draw");
    now += drawCost;
    if (throwOnDraw) throw std::runtime_error("lost the context");
    return changed;
  }
  void ShowFade(bool drew) override { log.push_back(drew ? "fade over the drawing" : "fade alone"); }
  bool Busy() override { return busy; }
  void FeedAudio(double step, double wait) override { log.push_back("audio " + Ms(step) + " " + Ms(wait)); }
  void AfterFrame(const FrameReport& r) override {
    report = r;
    log.push_back("after");
  }
  void Next(double wait) override { log.push_back("next " + Ms(wait)); }

  // The steps of the frames run since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }
};

using Steps = std::vector<std::string>;

class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log = &platform.log;
    GameObject::Create("game")->AddComponent<Game>();
    // A new loop shows the fade as it finds it; from here on only its changes are shown.
    TickAt(0);
    platform.Take();
    loop.ForgetLastFrame();
  }
  void TearDown() override {
    g_log = nullptr;
    Application::set_targetFrameRate(-1);
    ScreenFade::Clear();
  }
  // A tick at `t` seconds.
  bool TickAt(double t, bool onTimer = false) {
    platform.now = t;
    return loop.Tick(onTimer);
  }

  World world;
  Platform platform;
  FrameLoop loop{platform, [this] { platform.log.push_back("after the game"); }};
};

TEST_F(FrameLoopTest, AFrameRunsItsStepsInOrder) {
  TickAt(0);
  EXPECT_EQ(platform.Take(), (Steps{"input", "game 0ms", "after the game", "draw", "audio 0ms 0ms", "after", "next 0ms"}));
  TickAt(0.016);
  EXPECT_EQ(platform.Take(), (Steps{"input", "game 16ms", "after the game", "draw", "audio 16ms 0ms", "after", "next 0ms"}));
  EXPECT_TRUE(platform.report.drew);
  EXPECT_DOUBLE_EQ(platform.report.step, 0.016);

  // The window closed: nothing of the frame runs, and the loop ends.
  platform.open = false;
  EXPECT_FALSE(TickAt(0.032));
  EXPECT_EQ(platform.Take(), (Steps{"input"}));
}

TEST_F(FrameLoopTest, NothingIsDrawnWhileCoveredOrFadedOutAndTheFirstFrameAfterACoverIsWhole) {
  struct Case {
    const char* what;
    bool covered;
    float fade;  // ScreenFade amount; < 0: cleared
    Steps drawing;
  } cases[] = {
      {"in view", false, -1, {"draw"}},
      {"covered", true, -1, {}},
      {"still covered", true, -1, {}},
      {"uncovered, but the fade hides everything", false, 1, {"fade alone"}},
      {"the fade still hides everything", false, 1, {}},
      {"the fade lets the frame through", false, 0.5f, {"draw whole", "fade over the drawing"}},
      {"the same fade", false, 0.5f, {"draw"}},
      {"the fade gone", false, -1, {"draw", "fade over the drawing"}},
      {"covered under a fade that hides everything", true, 1, {"fade alone"}},
      {"uncovered under a fade", false, 0.2f, {"draw whole", "fade over the drawing"}},
  };
  double t = 0;
  for (const Case& c : cases) {
    platform.covered = c.covered;
    if (c.fade < 0) ScreenFade::Clear();
    else ScreenFade::Set(Color::white(), c.fade);
    TickAt(t += 0.016);
    Steps drawing;
    for (const std::string& s : platform.Take())
      if (s.rfind("draw", 0) == 0 || s.rfind("fade", 0) == 0) drawing.push_back(s);
    EXPECT_EQ(drawing, c.drawing) << c.what;
  }
}

TEST_F(FrameLoopTest, ADisplayFrameTooSoonForALowerTargetRateIsLetGo) {
  Application::set_targetFrameRate(30);
  TickAt(0);
  platform.Take();
  TickAt(0.017);  // the display's next frame: too soon for 30 a second
  EXPECT_EQ(platform.Take(), (Steps{"next 0ms"}));
  TickAt(0.031);  // within the slack of 1/30 s
  EXPECT_EQ(platform.Take(), (Steps{"input", "game 31ms", "after the game", "draw", "audio 31ms 0ms", "after", "next 0ms"}));
  TickAt(0.040, true);  // the rest's timer is never early
  EXPECT_EQ(platform.Take().size(), 7u);
  EXPECT_TRUE(platform.report.onTimer);
}

TEST_F(FrameLoopTest, AStillScreenRestsUntilSomethingDrawsOrInputWakesIt) {
  platform.changed = false;
  double t = 0;  // the last frame's time
  auto frames = [&](double seconds) {
    for (const double end = t + seconds; t + 1.0 / 60 < end;) TickAt(t += 1.0 / 60);
    return platform.Take().back();
  };
  EXPECT_EQ(frames(0.45), "next 0ms");
  EXPECT_EQ(frames(0.1), "next 250ms");
  EXPECT_EQ(platform.Take(), Steps{});
  // The rest's wait is the one the sound is queued for.
  TickAt(t += 0.25, true);
  EXPECT_EQ(platform.Take(), (Steps{"input", "game 250ms", "after the game", "draw", "audio 250ms 250ms", "after", "next 250ms"}));

  loop.Wake();  // a touch
  TickAt(t += 0.01);
  EXPECT_EQ(platform.Take().back(), "next 0ms");

  platform.busy = true;  // a finger held still
  EXPECT_EQ(frames(1), "next 0ms");
  platform.busy = false;
  EXPECT_EQ(frames(0.6), "next 250ms");

  ScreenFade::Set(Color::white(), 0.5f);  // a fade of a still frame counts as a change
  TickAt(t += 0.25, true);
  EXPECT_EQ(platform.Take().back(), "next 0ms");
}

TEST_F(FrameLoopTest, APlatformThatPacesItselfWaitsOutTheRestOfTheFrame) {
  platform.how = Pacing::Self;
  platform.drawCost = 0.004;
  TickAt(0);
  EXPECT_EQ(platform.Take(), (Steps{"input", "game 0ms", "after the game", "draw", "audio 0ms 0ms", "after", "next 13ms"}));
  Application::set_targetFrameRate(30);
  TickAt(0.02);
  EXPECT_EQ(platform.Take().back(), "next 29ms");
  platform.drawCost = 0.05;  // a frame longer than the target's
  TickAt(0.05);
  EXPECT_EQ(platform.Take().back(), "next 0ms");
  // A still screen does not rest here.
  platform.changed = false;
  platform.drawCost = 0;
  for (int i = 0; i < 60; ++i) TickAt(0.1 + i / 30.0);
  EXPECT_EQ(platform.Take().back(), "next 33ms");

  // Run ticks until the window closes.
  int left = 3;
  struct CountDown final : Backend {
    int* left;
    std::vector<std::string>* log;
    Pacing pacing() const override { return Pacing::Self; }
    bool TakeInput() override { return (*left)-- > 0; }
    void Next(double) override { log->push_back("next"); }
  } countDown;
  countDown.left = &left;
  countDown.log = &platform.log;
  FrameLoop run(countDown);
  run.Run();
  std::vector<std::string> games;
  for (const std::string& s : platform.Take())
    if (s.rfind("game", 0) == 0 || s == "next") games.push_back(s.substr(0, 4));
  EXPECT_EQ(games, (Steps{"game", "next", "game", "next", "game", "next"}));
}

TEST_F(FrameLoopTest, AStepRunsTheFrameWithTheCallersStepAndNoPacing) {
  platform.how = Pacing::Stepped;
  loop.Step(0.1);
  EXPECT_EQ(platform.Take(), (Steps{"input", "game 100ms", "after the game", "draw", "audio 100ms 0ms", "after"}));
}

TEST_F(FrameLoopTest, AFailingFrameIsLoggedOnceAndTheLoopGoesOn) {
  LogCapture log;
  platform.throwOnDraw = true;
  TickAt(0);
  TickAt(0.016);
  EXPECT_EQ(platform.Take(), (Steps{"input", "game 0ms", "after the game", "draw", "audio 0ms 0ms", "after", "next 0ms",
                                    "input", "game 16ms", "after the game", "draw", "audio 16ms 0ms", "after", "next 0ms"}));
  EXPECT_EQ(log.Count("A frame failed: lost the context"), 1);
}

}  // namespace
