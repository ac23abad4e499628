// One guard wherever the engine calls game code: whatever is thrown, of any type, is logged and
// the frame goes on.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Guard.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/Tween.h"
#include "platform/headless/World.h"

using namespace engine;

namespace {

// Counts each Update before throwing, so the count shows how many frames reached it though no call
// returns normally.
struct Thrower : Component {
  bool standard = true;
  int updates = 0;
  void Update() override {
    ++updates;
    if (standard) throw std::runtime_error("broken");
    throw 42;  // not a std::exception
  }
};

TEST(Guard, LogsAnyExceptionAndSaysWhetherTheCallRan) {
  LogCapture log;
  EXPECT_TRUE(Guard("Fine", [] {}));
  EXPECT_FALSE(Guard("Posted work", [] { throw std::runtime_error("no network"); }));
  // The label can also be a callable that returns it. A thrown int carries no message, so the
  // expected warning has only the label and "failed".
  EXPECT_FALSE(Guard([] { return std::string("Update of x"); }, [] { throw 7; }));
  EXPECT_TRUE(log.HasWarning("Posted work failed: no network"));
  EXPECT_TRUE(log.HasWarning("Update of x failed"));
  bool warned = false;
  // All three calls share one flag: the first failure sets it and the later ones log nothing,
  // giving a count of 1 rather than 3.
  for (int i = 0; i < 3; ++i) Guard("A frame", [] { throw 1; }, &warned);
  EXPECT_TRUE(warned);
  EXPECT_EQ(log.Count("A frame failed"), 1);  // once, however often it fails
}

TEST(Guard, EveryCallbackKindSurvivesAThrowOfAnyType) {
  for (bool standard : {true, false}) {
    SCOPED_TRACE(standard);
    World world;
    LogCapture log;
    auto* t = GameObject::Create("thrower")->AddComponent<Thrower>();
    t->standard = standard;
    MainThread::Post([standard] {
      if (standard) throw std::runtime_error("posted");
      throw 'x';
    });
    // Kept short so that the tween completes, and its callback throws, within the three steps
    // below.
    Tween::MoveLocalX(t->transform(), 1, 0.01f, [] { throw 3.5; });
    world.Step(3);
    // Three updates in three steps: a throw neither ends the stepping nor stops later updates of
    // the same component.
    EXPECT_EQ(t->updates, 3);  // the frames went on
    EXPECT_TRUE(log.HasWarning(standard ? "Update of thrower failed: broken" : "Update of thrower failed"));
    EXPECT_TRUE(log.HasWarning(standard ? "Posted work failed: posted" : "Posted work failed"));
    EXPECT_TRUE(log.HasWarning("Tween completion of thrower failed"));
  }
}

}  // namespace
