#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "platform/headless/World.h"

using namespace engine;

TEST(TweenTest, MoveLocalXArrivesAfterDurationAndCompletesOnce) {
  World world;
  GameObject* go = GameObject::Create("menu");
  int done = 0;
  Tween::MoveLocalX(go->transform(), 10.0f, 0.5f, [&] { ++done; });
  world.Step(7);  // 0.233 s
  float mid = go->transform().localPosition().x;
  EXPECT_GT(mid, 0.0f);
  EXPECT_LT(mid, 10.0f);
  // Sixteen steps in all make 0.533 s, just past the duration of 0.5 s.
  world.Step(9);
  EXPECT_FLOAT_EQ(go->transform().localPosition().x, 10.0f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Tween::activeCount(), 0);
}

TEST(TweenTest, PausedGameFreezesTweens) {
  World world;
  GameObject* go = GameObject::Create("menu");
  Tween::MoveLocalX(go->transform(), 10.0f, 0.5f);
  Time::set_timeScale(0);
  // Thirty steps would be a full second at normal speed, twice the duration.
  world.Step(30);
  EXPECT_FLOAT_EQ(go->transform().localPosition().x, 0.0f);
}

TEST(TweenTest, ShakeEndsWhereItStartedAndMovesOnlyAlongStrength) {
  World world;
  GameObject* go = GameObject::Create("panel");
  go->transform().set_localPosition({3, 4, 0});
  bool moved = false, closed = false;
  Tween::ShakePosition(go->transform(), 0.5f, {1, 0, 0}, 100, [&] { closed = true; });
  // Twenty steps are 0.667 s, enough for the shake of 0.5 s to end within the loop.
  for (int i = 0; i < 20; ++i) {
    world.Step();
    Vector3 p = go->transform().localPosition();
    EXPECT_FLOAT_EQ(p.y, 4.0f);
    if (p.x != 3.0f) moved = true;
  }
  EXPECT_TRUE(moved);
  EXPECT_TRUE(closed);
  // Plain vector equality tolerates a tiny gap, so the exact comparison is needed to catch drift
  // that would add up over many shakes.
  EXPECT_TRUE(go->transform().localPosition().ExactlyEqual({3, 4, 0}));
}

// Paused, a shake on game time waits; one on real time runs its half second and completes.
TEST(TweenTest, ARealTimeShakeCompletesWhileTheGameIsPaused) {
  World world;
  GameObject* game = GameObject::Create("game panel");
  GameObject* real = GameObject::Create("gate panel");
  bool gameDone = false, realDone = false;
  Time::set_timeScale(0);
  Tween::ShakePosition(game->transform(), 0.5f, {1, 0, 0}, 100, [&] { gameDone = true; });
  Tween::ShakePosition(real->transform(), 0.5f, {1, 0, 0}, 100, [&] { realDone = true; }, Tween::Clock::Real);
  world.Step(13);
  EXPECT_FALSE(realDone) << "before its half second";
  world.Step(3);
  EXPECT_TRUE(realDone);
  EXPECT_FALSE(gameDone);
  Time::set_timeScale(1);
  world.Step(16);
  EXPECT_TRUE(gameDone);
}

TEST(TweenTest, DestroyedTargetDropsTheTweenSilently) {
  World world;
  GameObject* go = GameObject::Create("menu");
  bool done = false;
  Tween::MoveLocalX(go->transform(), 10.0f, 0.5f, [&] { done = true; });
  // Destroyed before the first step, so the tween must be dropped without touching the object or
  // calling back.
  GameObject::Destroy(go);
  world.Step(30);
  EXPECT_FALSE(done);
  EXPECT_EQ(Tween::activeCount(), 0);
}

TEST(TweenTest, ScaleXAtOnce) {
  World world;
  GameObject* go = GameObject::Create("arrow");
  Tween::ScaleX(go->transform(), -1.0f);
  // No step is taken: without a duration the scale is set within the call.
  EXPECT_FLOAT_EQ(go->transform().localScale().x, -1.0f);
}

TEST(TweenTest, FailingCompletionIsLoggedAndTheFrameGoesOn) {
  World world;
  bool secondBuilt = false;
  SceneManager::SetBuildList({{"First", [] {}}, {"Second", [&] { secondBuilt = true; }}});
  world.LoadScene(0);
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  GameObject* doomed = GameObject::Create("doomed");
  // Turns false once the object is swept, which a raw pointer could not show.
  Ref<GameObject> doomedRef(doomed);
  bool bDone = false;
  Tween::MoveLocalX(a->transform(), 1.0f, 0.1f, [] { throw std::runtime_error("boom"); });
  Tween::MoveLocalX(b->transform(), 1.0f, 0.1f, [&] { bDone = true; });
  // Two steps reach 0.067 s of the 0.1 s, so both tweens are still running when the log capture
  // opens.
  world.Step(2);
  LogCapture log;
  GameObject::Destroy(doomed);
  // The destroy and the load both wait for the coming frame, so they show whether it carried on
  // after the exception from the first tween.
  SceneManager::LoadScene(1);
  EXPECT_NO_THROW(world.Step(2));  // both complete in this frame
  EXPECT_TRUE(bDone);
  EXPECT_TRUE(log.HasWarning("Tween completion of a failed: boom"));
  EXPECT_FALSE(doomedRef);  // the frame still swept
  EXPECT_TRUE(secondBuilt);  // and loaded the requested scene
  EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
  // The list holds a lambda that refers to a local of this test, so it must not outlive it.
  SceneManager::SetBuildList({});
}
