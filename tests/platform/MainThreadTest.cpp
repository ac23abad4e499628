/*
 * Checks the queue that carries work from other threads into the frame: what is posted runs at the
 * next Step, in posting order and before component updates. The tests read that order from one
 * shared list of numbers.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/headless/World.h"

using namespace engine;

namespace {

std::vector<int> g_order;

struct Recorder : Component {
  // -1 marks an Update, so its place in the list shows whether posted work ran before it.
  void Update() override { g_order.push_back(-1); }
};

TEST(MainThreadTest, PostedWorkRunsNextFrameInOrderBeforeUpdates) {
  World world;
  g_order.clear();
  GameObject::Create("r")->AddComponent<Recorder>();
  world.Step();
  g_order.clear();
  auto postThree = [] {
    for (int i = 0; i < 3; ++i) MainThread::Post([i] { g_order.push_back(i); });
  };
#ifdef __EMSCRIPTEN__
  postThree();  // the web build has no threads; the queue's order is what is checked
#else
  std::thread worker(postThree);
  worker.join();
#endif
  // The outer item runs in the first Step and posts the inner one too late for that batch, so 99
  // follows the first -1.
  MainThread::Post([] { MainThread::Post([] { g_order.push_back(99); }); });  // lands a frame later
  EXPECT_TRUE(g_order.empty());
  world.Step();
  EXPECT_EQ(g_order, (std::vector<int>{0, 1, 2, -1}));
  world.Step();
  EXPECT_EQ(g_order, (std::vector<int>{0, 1, 2, -1, 99, -1}));
}

TEST(MainThreadTest, FailingWorkIsLoggedAndTheRestOfTheBatchStillRuns) {
  World world;
  g_order.clear();
  GameObject::Create("r")->AddComponent<Recorder>();
  world.Step();
  g_order.clear();
  LogCapture log;
  MainThread::Post([] { g_order.push_back(1); });
  MainThread::Post([] { throw std::runtime_error("no network"); });
  MainThread::Post([] { g_order.push_back(3); });
  EXPECT_NO_THROW(world.Step());
  EXPECT_EQ(g_order, (std::vector<int>{1, 3, -1}));
  EXPECT_TRUE(log.HasWarning("Posted work failed: no network"));
  world.Step();  // nothing left over
  EXPECT_EQ(g_order, (std::vector<int>{1, 3, -1, -1}));
}

}  // namespace
