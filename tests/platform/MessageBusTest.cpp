/*
 * Exercises a bus that calls the listeners registered under a text name directly within Send. A
 * listener pairs an owner object with one of its methods, and a typed name also fixes the kind of
 * data it carries. The helper types write what they receive into one shared log, which the fixture
 * empties before each of its tests, so the expected lists show who was called and in which order.
 * Components register themselves when enabled, while plain owners are registered by the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/MessageBus.h"
#include "platform/headless/World.h"

using namespace engine;

namespace {

// Names of the engine's own tests, kinds as the game's (the game's catalogue is above the engine).
namespace msg {
inline constexpr MessageName<bool> OnNetWorkCheck{"OnNetWorkCheck"};
inline constexpr MessageName<std::string> PARENTGATE{"PARENTGATE"};
inline constexpr MessageName<std::string> PARENTGATERETURN{"PARENTGATERETURN"};
inline constexpr MessageName<float> OnSceneOver{"OnSceneOver"};
}  // namespace msg

std::vector<std::string> g_log;

// Listens while enabled, as the game's components do.
struct Listening : Component {
  std::string tag;
  // The handle is not stored: OnDisable builds a fresh one from the same owner and method, and the
  // bus matches on those two.
  void OnEnable() override { MessageBus::AddListener(msg::OnNetWorkCheck, Listener::Of(this, &Listening::OnCheck)); }
  void OnDisable() override { MessageBus::RemoveListener(msg::OnNetWorkCheck, Listener::Of(this, &Listening::OnCheck)); }
  void OnCheck(const Message& m) { g_log.push_back(tag + (m.AsBool() ? ":true" : ":false")); }
};

struct Relay : Object {
  void OnGate(const Message& m) {
    g_log.push_back("gate " + m.AsString());
    // Sent from inside a handler: its listeners finish before this call returns, which puts their
    // entries between the two gate lines.
    MessageBus::Send(this, msg::PARENTGATERETURN, std::string("privacy"));
    g_log.push_back("gate done");
  }
  void OnReturn(const Message& m) { g_log.push_back("open " + m.AsString()); }
  void Other(const Message&) { g_log.push_back("other"); }
};

class MessageBusTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  World world;
};

TEST_F(MessageBusTest, DeliversToEveryListenerInRegistrationOrderBeforeSendReturns) {
  auto* ads = GameObject::Create("ads")->AddComponent<Listening>();
  ads->tag = "ads";
  // Registered in OnEnable, which ran before the tag was set; the tag is read at delivery.
  auto* sa = GameObject::Create("sa")->AddComponent<Listening>();
  sa->tag = "sa";
  MessageBus::Send(nullptr, msg::OnNetWorkCheck, true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"ads:true", "sa:true"}));
}

TEST_F(MessageBusTest, SendWithoutListenerIsDroppedAndNotKept) {
  MessageBus::Send(nullptr, msg::OnNetWorkCheck, true);
  // Listens to the very name just sent: a bus that kept the message would hand it over now.
  auto* late = GameObject::Create("late")->AddComponent<Listening>();
  late->tag = "late";
  EXPECT_EQ(MessageBus::ListenerCount(msg::OnNetWorkCheck), 1);
  EXPECT_TRUE(g_log.empty());
  MessageBus::Send(nullptr, msg::OnNetWorkCheck, false);
  EXPECT_EQ(g_log, (std::vector<std::string>{"late:false"}));
}

TEST_F(MessageBusTest, DisabledThenEnabledComponentReceivesEachMessageOnce) {
  auto* c = GameObject::Create("c")->AddComponent<Listening>();
  c->tag = "c";
  c->set_enabled(false);
  // Reaches nobody, as OnDisable has removed the listener. The single entry at the end also shows
  // that enabling again did not register c twice.
  MessageBus::Send(nullptr, msg::OnNetWorkCheck, false);
  c->set_enabled(true);
  MessageBus::Send(nullptr, msg::OnNetWorkCheck, true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"c:true"}));
}

TEST_F(MessageBusTest, FreshHandleRemovesOnlyThatOwnersListener) {
  Relay a, b;
  MessageBus::AddListener("X", Listener::Of(&a, &Relay::Other));
  MessageBus::AddListener("X", Listener::Of(&b, &Relay::Other));
  MessageBus::AddListener("X", Listener::Of(&a, &Relay::OnReturn));
  MessageBus::RemoveListener("X", Listener::Of(&a, &Relay::Other));
  MessageBus::RemoveListener("X", Listener::Of(&b, &Relay::OnGate));  // never registered: ignored
  // Three were added and one removed: b keeps Other and a keeps OnReturn, since removal compares
  // owner and method together. The Send then gives "other" from b and "open y" from a.
  EXPECT_EQ(MessageBus::ListenerCount("X"), 2);
  MessageBus::Send(nullptr, "X", std::string("y"));
  EXPECT_EQ(g_log, (std::vector<std::string>{"other", "open y"}));
}

TEST_F(MessageBusTest, NestedSendIsDeliveredCompletelyFirst) {
  Relay gate, settings, after;
  MessageBus::AddListener(msg::PARENTGATE, Listener::Of(&gate, &Relay::OnGate));
  MessageBus::AddListener(msg::PARENTGATE, Listener::Of(&after, &Relay::Other));
  MessageBus::AddListener(msg::PARENTGATERETURN, Listener::Of(&settings, &Relay::OnReturn));
  MessageBus::Send(nullptr, msg::PARENTGATE, std::string("PRIVACY"));
  // The nested PARENTGATERETURN reaches settings while gate is still in its handler; after, the
  // second listener of the outer message, comes last.
  EXPECT_EQ(g_log, (std::vector<std::string>{"gate PRIVACY", "open privacy", "gate done", "other"}));
}

TEST_F(MessageBusTest, NamesCompareExactly) {
  Relay r;
  MessageBus::AddListener("OnSceneOver", Listener::Of(&r, &Relay::Other));
  // Different case here and a trailing space in the next line: both count as other names. The
  // typed name further down has the same text as the registration and gets through.
  MessageBus::Send(nullptr, "onsceneover", 1.0f);
  MessageBus::Send(nullptr, "OnSceneOver ", 1.0f);
  EXPECT_TRUE(g_log.empty());
  MessageBus::Send(nullptr, msg::OnSceneOver, 1.0f);
  EXPECT_EQ(g_log.size(), 1u);
}

// A component that forgets to remove its listener: once it is destroyed the bus never calls it
// again and forgets it (a plain Object owner, too, the moment it goes out of scope).
struct Forgetful : Component {
  void OnEnable() override { MessageBus::AddListener(msg::OnNetWorkCheck, Listener::Of(this, &Forgetful::OnCheck)); }
  void OnCheck(const Message&) { g_log.push_back("forgetful"); }
};

TEST_F(MessageBusTest, AListenerLivesNoLongerThanItsOwner) {
  GameObject* go = GameObject::Create("forgetful");
  go->AddComponent<Forgetful>();
  MessageBus::Send(nullptr, msg::OnNetWorkCheck, true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"forgetful"}));
  GameObject::Destroy(go);
  world.Step();  // freed at the end of the frame
  MessageBus::Send(nullptr, msg::OnNetWorkCheck, true);
  EXPECT_EQ(g_log.size(), 1u);
  EXPECT_EQ(MessageBus::ListenerCount(msg::OnNetWorkCheck), 0);
  {
    // Lives on the stack without being a component, so leaving the block is enough to end its
    // registration, without a Step.
    Relay r;
    MessageBus::AddListener("X", Listener::Of(&r, &Relay::Other));
  }
  MessageBus::Send(nullptr, "X", 1);
  EXPECT_EQ(g_log.size(), 1u);
  EXPECT_EQ(MessageBus::ListenerCount("X"), 0);
}

// A typed name takes only its own kind: checked when the call is compiled.
template <class Name, class... Data>
concept Sendable = requires(Name name, Data... data) { MessageBus::Send(nullptr, name, data...); };
constexpr MessageName<float> kFloatMessage{"QUESTIONOVER"};
constexpr MessageName<int32_t> kIntMessage{"PopButton"};
// Sendable is true exactly when the Send call compiles, so these lines test the accepted kinds
// without running anything. Numbers are not converted: int and double are refused for a float
// name, bool for an int32_t name.
static_assert(Sendable<MessageName<float>, float>);
static_assert(!Sendable<MessageName<float>, int>, "Send(nullptr, msg::QUESTIONOVER, 2) must not compile");
static_assert(!Sendable<MessageName<float>, double>);
static_assert(!Sendable<MessageName<float>>, "a typed message carries its value");
static_assert(Sendable<MessageName<int32_t>, int32_t>);
static_assert(!Sendable<MessageName<int32_t>, bool>);
static_assert(!Sendable<MessageName<bool>, int>);
// Text is more lenient: a C string is accepted and becomes a std::string.
static_assert(Sendable<MessageName<std::string>, const char*>);
static_assert(Sendable<MessageName<std::string>, std::string>);
static_assert(!Sendable<MessageName<std::string>, int>);
static_assert(Sendable<std::string_view, int>, "plain names take any data");

TEST_F(MessageBusTest, TypedSendsDeliverTheirKind) {
  Relay r;
  MessageBus::AddListener(kFloatMessage, Listener::Of(&r, &Relay::Other));
  MessageBus::AddListener(msg::PARENTGATERETURN, Listener::Of(&r, &Relay::OnReturn));
  MessageBus::Send(nullptr, kFloatMessage, 2.0f);
  MessageBus::Send(nullptr, msg::PARENTGATERETURN, "rateme");  // a literal becomes the string
  EXPECT_EQ(g_log, (std::vector<std::string>{"other", "open rateme"}));
  (void)kIntMessage;
}

TEST(MessageData, ReadsAsItsKindOrZero) {
  // Holds a float, so only AsFloat gives it back; AsInt answers 0 rather than a truncated 2, and
  // AsString is empty.
  Message m{"n", nullptr, 2.5f};
  EXPECT_FLOAT_EQ(m.AsFloat(), 2.5f);
  EXPECT_EQ(m.AsInt(), 0);
  EXPECT_EQ(m.AsString(), "");
}

}  // namespace
