/*
 * Pins down the order in which a headless World drives component callbacks, from waking and
 * starting to destruction and quitting. Components defined here append entries to one shared event
 * list, and the tests compare it with an exact sequence or count entries in it. A test usually
 * builds objects, runs frames with Step, clears the list to drop set-up events, then triggers one
 * change and steps again. Further tests cover scene changes, coroutines, cloning, and callbacks
 * that themselves create or destroy objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/headless/World.h"

using namespace engine;

namespace {

// Outlives the single test, so the fixture empties it in SetUp. The order of entries is the order
// of the calls.
std::vector<std::string> g_events;

struct Probe : Component {
  // Passed through AddComponent rather than assigned afterwards: on an active object Awake has
  // already logged when AddComponent returns, so a later change would leave "probe.Awake" in the
  // list.
  std::string tag;
  explicit Probe(std::string t = "probe") : tag(std::move(t)) {}
  void Awake() override { g_events.push_back(tag + ".Awake"); }
  void OnEnable() override { g_events.push_back(tag + ".OnEnable"); }
  void Start() override { g_events.push_back(tag + ".Start"); }
  void Update() override { g_events.push_back(tag + ".Update"); }
  void LateUpdate() override { g_events.push_back(tag + ".LateUpdate"); }
  void OnDisable() override { g_events.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { g_events.push_back(tag + ".OnDestroy"); }
  void OnApplicationQuit() override { g_events.push_back(tag + ".Quit"); }
};

void BuildTwoProbes() {
  GameObject::Create("a")->AddComponent<Probe>("a");
  GameObject::Create("b")->AddComponent<Probe>("b");
}

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events.clear();
    SceneManager::SetBuildList({{"First", BuildTwoProbes}, {"Second", [] { GameObject::Create("c")->AddComponent<Probe>("c"); }}});
  }
  // Built before SetUp and destroyed after the test body returns, so it outlives the Refs and
  // vectors local to a test.
  World world;
};

TEST_F(LifecycleTest, SceneLoadWakesEveryComponentBeforeAnyStarts) {
  // Unlike SceneManager::LoadScene, this takes effect before it returns, so the wake events are
  // there without a Step. Awake and OnEnable come as a pair per component: b.Awake follows
  // a.OnEnable.
  world.LoadScene(0);
  EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  g_events.clear();
  // A frame runs phase by phase, not component by component: both Starts, then both Updates, then
  // both LateUpdates.
  world.Step();
  EXPECT_EQ(g_events, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate",
                                                "b.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentAddedAtRunTimeWakesAtOnceAndStartsNextFrame) {
  GameObject* go = GameObject::Create("x");
  go->AddComponent<Probe>("x");
  EXPECT_EQ(g_events, (std::vector<std::string>{"x.Awake", "x.OnEnable"}));
  world.Step();
  EXPECT_EQ(g_events[2], "x.Start");
}

TEST_F(LifecycleTest, InactiveObjectWakesWhenFirstActivated) {
  GameObject* go = GameObject::Create("x");
  // Has to come before AddComponent; on an active object the probe would wake inside that call and
  // the list could not stay empty.
  go->SetActive(false);
  go->AddComponent<Probe>("x");
  world.Step();
  EXPECT_TRUE(g_events.empty());
  go->SetActive(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"x.Awake", "x.OnEnable"}));
  go->SetActive(false);
  EXPECT_EQ(g_events.back(), "x.OnDisable");
}

TEST_F(LifecycleTest, SceneLoadIsDeferredToTheEndOfTheFrame) {
  world.LoadScene(0);
  world.Step();
  // Only files a request, which the next Step carries out; until then the index is 0 and a can be
  // found.
  SceneManager::LoadScene("Second");
  EXPECT_EQ(SceneManager::activeSceneIndex(), 0);
  EXPECT_NE(GameObject::Find("a"), nullptr);
  g_events.clear();
  // One Step does it all: both update phases, the teardown with both OnDisables before the first
  // OnDestroy, then the new scene. c even gets its Start within this Step, but no Update yet.
  world.Step();
  EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
  EXPECT_EQ(GameObject::Find("a"), nullptr);
  // The old scene's frame ran completely before it was torn down.
  EXPECT_EQ(g_events, (std::vector<std::string>{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate",
                                                "a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy",
                                                "c.Awake", "c.OnEnable", "c.Start"}));
}

TEST_F(LifecycleTest, KeptObjectSurvivesLoadWithoutNewCallbacks) {
  world.LoadScene(0);
  GameObject::DontDestroyOnLoad(GameObject::Find("a"));
  world.Step();
  SceneManager::LoadScene(1);
  g_events.clear();
  world.Step();
  ASSERT_NE(GameObject::Find("a"), nullptr);
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "a.OnDisable"), 0);
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "a.Awake"), 0);
}

TEST_F(LifecycleTest, DestroyDisablesAtOnceAndSweepsAtFrameEnd) {
  GameObject* parent = GameObject::Create("p");
  parent->AddComponent<Probe>("p");
  GameObject* child = GameObject::Create("k");
  child->AddComponent<Probe>("k");
  child->transform().SetParent(&parent->transform());
  // Turns false once its target is freed, so the test can ask about the child without touching a
  // dangling pointer.
  Ref<GameObject> childRef(child);
  world.Step();
  g_events.clear();
  // Disabling runs down the hierarchy inside this call, parent before child; OnDestroy and the
  // freeing wait for the sweep in the next Step.
  GameObject::Destroy(parent);
  EXPECT_EQ(g_events, (std::vector<std::string>{"p.OnDisable", "k.OnDisable"}));
  EXPECT_TRUE(childRef);  // still there until the sweep
  world.Step();
  EXPECT_FALSE(childRef);
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "p.Update"), 0);
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "k.OnDestroy"), 1);
}

struct SelfDestroyer : Component {
  void Awake() override {
    g_events.push_back("dup.Awake");
    // Runs while AddComponent is still at work on this very object, so neither the OnEnable that
    // normally follows Awake nor a later Start may happen.
    GameObject::Destroy(&gameObject());
  }
  void OnEnable() override { g_events.push_back("dup.OnEnable"); }
  void Start() override { g_events.push_back("dup.Start"); }
};

TEST_F(LifecycleTest, ObjectDestroyedInAwakeTakesNoFurtherPart) {
  GameObject* go = GameObject::Create("dup");
  go->AddComponent<SelfDestroyer>();
  // go is doomed but not yet swept, so the pointer is still usable; a component added now is not
  // even woken.
  go->AddComponent<Probe>("other");
  world.Step();
  EXPECT_EQ(g_events, (std::vector<std::string>{"dup.Awake"}));
}

TEST_F(LifecycleTest, DisableAndEnableCallBackEachTime) {
  auto* p = GameObject::Create("x")->AddComponent<Probe>("x");
  p->set_enabled(false);
  p->set_enabled(true);
  world.Step();
  EXPECT_EQ(g_events, (std::vector<std::string>{"x.Awake", "x.OnEnable", "x.OnDisable", "x.OnEnable", "x.Start",
                                                "x.Update", "x.LateUpdate"}));
}

TEST_F(LifecycleTest, QuitReachesActiveComponents) {
  GameObject::Create("x")->AddComponent<Probe>("x");
  GameObject* off = GameObject::Create("y");
  off->AddComponent<Probe>("y");
  off->SetActive(false);
  world.Quit();
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "x.Quit"), 1);
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "y.Quit"), 0);
}

struct Timed : Component {
  // Not owned and without an initial value: the test must set it before the first Step, since
  // Start enters Run, which writes to it straight away.
  std::vector<std::string>* log;
  Routine Run() {
    log->push_back("begin");
    co_await WaitForSeconds(1.0f);
    log->push_back("after 1s");
    co_await NextFrame();
    log->push_back("next frame");
  }
  void Start() override { StartCoroutine(Run()); }
};

TEST_F(LifecycleTest, RoutineWaitsOnGameTimeAndFreezesAtTimeScaleZero) {
  std::vector<std::string> log;
  auto* t = GameObject::Create("t")->AddComponent<Timed>();
  t->log = &log;
  // Each Step advances game time by 0.1 s at scale 1. The wait begins in the first frame at 0.1,
  // so it is due at 1.1: after ten scaled frames the time is 1.0 and the log still holds one
  // entry, and the eleventh adds the second.
  world.set_frameTime(0.1f);
  world.Step();  // Start: begins, waits
  EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
  Time::set_timeScale(0);
  world.Step(30);  // 3 s of real time, no game time
  EXPECT_EQ(log.size(), 1u);
  Time::set_timeScale(1);
  world.Step(9);  // game time 1.0: not yet
  EXPECT_EQ(log.size(), 1u);
  world.Step();  // 1.1
  EXPECT_EQ(log.size(), 2u);
  world.Step();
  EXPECT_EQ(log.back(), "next frame");
  EXPECT_EQ(t->runningRoutineCount(), 0);
}

TEST_F(LifecycleTest, RoutinesEndWithTheirComponent) {
  std::vector<std::string> log;
  auto* t = GameObject::Create("t")->AddComponent<Timed>();
  t->log = &log;
  world.Step();
  GameObject::Destroy(&t->gameObject());
  // Twice the routine's one-second wait, so it would have resumed by now had it outlived the
  // component. t must not be used after this.
  world.StepSeconds(2);
  EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
}

TEST_F(LifecycleTest, CloneCopiesSettingsAndChildren) {
  GameObject* a = GameObject::Create("piece");
  a->AddComponent<Probe>("cloned");
  GameObject* kid = GameObject::Create("kid");
  kid->transform().SetParent(&a->transform());
  a->transform().set_position({1, 2, 3});
  GameObject* b = GameObject::Instantiate(*a);
  EXPECT_EQ(b->name(), "piece(Clone)");
  ASSERT_NE(b->GetComponent<Probe>(), nullptr);
  // Differs from the default "probe", so the setting was copied from the source and not filled in
  // by the constructor.
  EXPECT_EQ(b->GetComponent<Probe>()->tag, "cloned");
  EXPECT_EQ(b->transform().childCount(), 1);
  EXPECT_TRUE(b->transform().position() == Vector3(1, 2, 3));
}


// ---- sweeping while callbacks create and destroy --------------------------------------------

struct Spawner : Component {
  int count = 0;
  // Points at the test's vector and is dereferenced only when count is above 0, so it may stay
  // null otherwise.
  std::vector<Ref<GameObject>>* spawned = nullptr;
  GameObject* alsoDestroy = nullptr;
  void OnDestroy() override {
    g_events.push_back("spawner.OnDestroy");
    // Enough new objects to make the engine's object list grow while it is being swept.
    for (int i = 0; i < count; ++i) {
      GameObject* go = GameObject::Create("spawned");
      go->AddComponent<Probe>("s");
      spawned->push_back(go);
    }
    if (alsoDestroy) GameObject::Destroy(alsoDestroy);
  }
};

TEST_F(LifecycleTest, OnDestroyMayCreateObjectsThatLiveOn) {
  std::vector<Ref<GameObject>> spawned;
  for (int i = 0; i < 40; ++i) GameObject::Create("filler");
  std::vector<GameObject*> doomed;
  for (int i = 0; i < 8; ++i) {
    GameObject* go = GameObject::Create("spawner");
    auto* s = go->AddComponent<Spawner>();
    s->count = 50;
    s->spawned = &spawned;
    doomed.push_back(go);
  }
  world.Step();
  g_events.clear();
  for (GameObject* go : doomed) GameObject::Destroy(go);
  world.Step();
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "spawner.OnDestroy"), 8);
  ASSERT_EQ(spawned.size(), 400u);
  for (auto& r : spawned) ASSERT_TRUE(r);
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "s.Awake"), 400);
  // Born in the sweep at the end of the frame: awake at once, but too late for the Starts of that
  // frame.
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "s.Start"), 0);
  g_events.clear();
  world.Step();  // a normal first frame for them
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "s.Start"), 400);
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "s.Update"), 400);
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "s.OnDestroy"), 0);
}

TEST_F(LifecycleTest, ObjectDestroyedByOnDestroyGetsItsOwnCallbacksOnce) {
  // The victim comes first in creation order, so the sweep has walked past it already.
  GameObject* victim = GameObject::Create("victim");
  victim->AddComponent<Probe>("v");
  Ref<GameObject> victimRef(victim);
  GameObject* killer = GameObject::Create("killer");
  auto* s = killer->AddComponent<Spawner>();
  std::vector<Ref<GameObject>> spawned;
  s->spawned = &spawned;
  // count stays 0, so the killer creates nothing; its OnDestroy only dooms the victim in the
  // middle of the sweep.
  s->alsoDestroy = victim;
  world.Step();
  g_events.clear();
  GameObject::Destroy(killer);
  world.Step();
  // A second frame would bring out a repeated callback, or an Update of the victim after its
  // OnDisable.
  world.Step();
  EXPECT_FALSE(victimRef);
  EXPECT_EQ(g_events, (std::vector<std::string>{"v.Update", "v.LateUpdate", "spawner.OnDestroy", "v.OnDisable",
                                                "v.OnDestroy"}));
}

// Every way a component and its object can both be destroyed in one frame ends the same way.
TEST_F(LifecycleTest, ComponentAndItsObjectDestroyedTogetherGetEachCallbackOnce) {
  enum Order { ComponentFirst, ObjectFirst, ComponentTwiceAroundObject };
  for (Order order : {ComponentFirst, ObjectFirst, ComponentTwiceAroundObject}) {
    SCOPED_TRACE(order);
    g_events.clear();
    GameObject* go = GameObject::Create("x");
    auto* p = go->AddComponent<Probe>("p");
    go->AddComponent<Probe>("q");
    auto* off = go->AddComponent<Probe>("off");
    off->set_enabled(false);
    world.Step();
    g_events.clear();
    if (order == ComponentFirst) {
      GameObject::Destroy(p);
      GameObject::Destroy(go);
    } else if (order == ObjectFirst) {
      GameObject::Destroy(go);
      // p is still valid here, as freeing waits for the sweep in Step.
      GameObject::Destroy(p);
    } else {
      GameObject::Destroy(p);
      GameObject::Destroy(go);
      GameObject::Destroy(p);
    }
    world.Step();
    world.Step();
    for (const char* tag : {"p", "q"}) {
      EXPECT_EQ(std::count(g_events.begin(), g_events.end(), std::string(tag) + ".OnDisable"), 1) << tag;
      EXPECT_EQ(std::count(g_events.begin(), g_events.end(), std::string(tag) + ".OnDestroy"), 1) << tag;
    }
    // Disabled: no OnDisable, but it was woken, so it is told it goes.
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "off.OnDisable"), 0);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "off.OnDestroy"), 1);
  }
}

TEST_F(LifecycleTest, ComponentNeverWokenIsNotToldItGoes) {
  GameObject* go = GameObject::Create("x");
  // With the object inactive the probe is never woken, so neither Destroy call below has a
  // callback to make.
  go->SetActive(false);
  auto* p = go->AddComponent<Probe>("p");
  GameObject::Destroy(p);
  GameObject::Destroy(go);
  world.Step();
  EXPECT_TRUE(g_events.empty());
}

// ---- cloning --------------------------------------------------------------------------------

// Looks at its children when it wakes, as a prefab root typically does.
struct ChildReader : Component {
  std::string tag = "root";
  void Awake() override {
    // A null result is logged as "nothing", which is what a clone woken before its children were
    // copied would record.
    Probe* kid = gameObject().GetComponentInChildren<Probe>();
    g_events.push_back(tag + ".Awake sees " + (kid ? kid->tag : std::string("nothing")));
  }
  void OnEnable() override { g_events.push_back(tag + ".OnEnable"); }
  void Start() override { g_events.push_back(tag + ".Start"); }
};

TEST_F(LifecycleTest, CloneIsBuiltWholeBeforeAnyOfItWakes) {
  GameObject* a = GameObject::Create("prefab");
  a->AddComponent<ChildReader>()->tag = "root";
  GameObject* kid = GameObject::Create("kid");
  kid->transform().SetParent(&a->transform());
  kid->AddComponent<Probe>("kid");
  GameObject* grandKid = GameObject::Create("grandkid");
  grandKid->transform().SetParent(&kid->transform());
  grandKid->AddComponent<Probe>("grandkid");
  GameObject* kid2 = GameObject::Create("kid2");
  kid2->transform().SetParent(&a->transform());
  kid2->AddComponent<Probe>("kid2");
  world.Step();
  g_events.clear();

  // The source woke and started before the clear, so the events recorded by Instantiate come from
  // the clone, and the tag "clone" shows that the current setting was copied.
  a->GetComponent<ChildReader>()->tag = "clone";
  GameObject::Instantiate(*a);
  // Created and enabled in order, parents first, with every setting in place; no Start yet.
  EXPECT_EQ(g_events, (std::vector<std::string>{"clone.Awake sees kid", "clone.OnEnable", "kid.Awake",
                                                "kid.OnEnable", "grandkid.Awake", "grandkid.OnEnable",
                                                "kid2.Awake", "kid2.OnEnable"}));
  g_events.clear();
  world.Step();
  // Takes the first four events, or fewer if fewer exist, so a short list fails the comparison
  // instead of being read past its end. The order is depth first: grandkid before kid2.
  auto starts = std::vector<std::string>(g_events.begin(), g_events.begin() + std::min<size_t>(4, g_events.size()));
  EXPECT_EQ(starts, (std::vector<std::string>{"clone.Start", "kid.Start", "grandkid.Start", "kid2.Start"}));
}

TEST_F(LifecycleTest, InactiveCloneWaitsUntilActivated) {
  GameObject* a = GameObject::Create("prefab");
  a->AddComponent<Probe>("p");
  // The source has already woken by now; the clone takes over the inactive state, so Instantiate
  // records nothing.
  a->SetActive(false);
  g_events.clear();
  GameObject* b = GameObject::Instantiate(*a);
  EXPECT_TRUE(g_events.empty());
  b->SetActive(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
}

}  // namespace
