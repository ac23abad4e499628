// The parent gate: which answers open the way, what approval sends, and that a request is
// answered once at most.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/MessageBus.h"
#include "platform/Object.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/headless/World.h"
#include "platform/ui/Factory.h"
#include "catalogue/Messages.h"
#include "shell/ParentLock.h"
#include "shell/ShellTestSupport.h"

using namespace engine;

namespace {

// What the gate answers: "PARENTGATERETURN" kinds, "OnGoToLink" and "OnShakeParent".
struct Answers : shelltest::Heard {
  Answers() : Heard(msg::PARENTGATERETURN, msg::OnGoToLink, msg::OnShakeParent) {}
  std::vector<std::string> returns() const { return Strings(msg::PARENTGATERETURN); }
  int goToLink() const { return Count(msg::OnGoToLink); }
  int shakes() const { return Count(msg::OnShakeParent); }
  // Adds up both kinds of approval and leaves the shakes out, so 0 means that nothing was let
  // through even if the panel shook.
  int sent() const { return static_cast<int>(returns().size()) + goToLink(); }
};

// A gate as a scene sets it up: its panel with the year field, fixed bounds 1926..2008.
struct Gate {
  ParentLock* lock;
  GameObject* panel;
  ui::InputField* field;
  AudioSource* closeSound;

  // The fields are filled in after AddComponent and before the Step, so the gate's first frame
  // already finds its panel and text field. The bounds overwrite the defaults taken from the
  // clock. Without that, a case such as "2008" would change its result as the years pass.
  explicit Gate(World& world) {
    GameObject* canvas = ui::NewCanvas("Canvas");
    panel = &ui::NewImage(canvas, "GatePanel", {600, 400})->gameObject();
    field = ui::NewInputField(panel, "Year", {300, 90});
    field->contentType = ui::InputField::ContentType::IntegerNumber;
    GameObject* go = GameObject::Create("ParentGate");
    closeSound = go->AddComponent<AudioSource>();
    closeSound->clip = shelltest::ToneClip("close", 4800, 0.2f);
    lock = go->AddComponent<ParentLock>();
    lock->popUpPanel = Ref<GameObject>(panel);
    lock->textInput = Ref<ui::InputField>(field);
    lock->oldestYear = 1926;
    lock->validYear = 2008;
    world.Step();
  }
  bool open() const { return panel->activeSelf(); }
  void Ask(const std::string& code) { MessageBus::Send(nullptr, msg::PARENTGATE, code); }
  // Puts the text in from code and confirms it. Even "abcd" lands in the integer field this way.
  // It does not look at whether the panel is open, so tests can also use it to answer a request
  // that has been dropped.
  void Answer(const std::string& text) {
    field->set_text(text);
    lock->checkYearBirth();
  }
};

TEST(ParentLock, StartsHiddenWithBoundsFromTheClock) {
  World world;
  Gate gate(world);
  EXPECT_FALSE(gate.open());
  // Built without a GameObject, because Gate replaces the year bounds and would hide the defaults.
  // With 2024 as the current year they would be 1924 and 2006.
  ParentLock fresh;
  int thisYear = ParentLock::YearsBack(0);
  EXPECT_GE(thisYear, 2024);
  EXPECT_EQ(fresh.oldestYear, thisYear - 100);
  EXPECT_EQ(fresh.validYear, thisYear - 18);
  EXPECT_TRUE(fresh.AndroidParentGate);
  EXPECT_EQ(fresh.ShakeTime, 0.5f);
  EXPECT_EQ(fresh.vibration, 100);
  EXPECT_EQ(fresh.positionVibrate, Vector3(1, 0, 0));
}

// Three checks are told apart here. The length comes first: "1975 " has five characters and fails
// without a log line. Then the text must read as a number: "+-19" has four characters but does
// not. Last come the bounds, both inclusive: " 199" reads as 199 and "0000" as 0, so they are
// logged as a wrong year, while 1926 and 2008 pass and 1925 and 2009 do not.
TEST(ParentLock, OnlyAFourCharacterYearWithinTheBoundsApproves) {
  struct Case {
    const char* text;
    bool approves;
    bool wrongYearLogged;  // it read as a number, but outside the bounds
  } cases[] = {
      {"1926", true, false},   {"2008", true, false},   {"1975", true, false},
      {"1925", false, true},   {"2009", false, true},   {"0000", false, true},
      {"19", false, false},    {"19750", false, false}, {"abcd", false, false},
      {"", false, false},      {"19a5", false, false},  {"1975 ", false, false},
      {" 1975", false, false}, {" 199", false, true},   {"199 ", false, true},
      {"+199", false, true},   {"-199", false, true},   {" 20 ", false, true},
      {"+-19", false, false},  {"    ", false, false},  {"\t197", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("answer '") + c.text + "'");
    World world;
    Gate gate(world);
    Answers answers;
    LogCapture log;
    gate.Ask("PRIVACY");
    ASSERT_TRUE(gate.open());
    // Noted before the answer, since a wrong one starts moving the panel at once and the resting
    // place could no longer be read.
    Vector3 rest = gate.panel->transform().localPosition();
    gate.Answer(c.text);
    EXPECT_EQ(log.Has("Year Entered Wrong"), c.wrongYearLogged);
    if (c.approves) {
      EXPECT_EQ(answers.returns(), std::vector<std::string>{"privacy"});
      EXPECT_TRUE(log.Has("opening privacy"));
      EXPECT_FALSE(gate.open());
      EXPECT_EQ(gate.field->text(), "");
      EXPECT_EQ(answers.shakes(), 0);
    } else {
      EXPECT_EQ(answers.sent(), 0);
      EXPECT_EQ(answers.shakes(), 1);
      EXPECT_TRUE(log.Has("shake"));
      EXPECT_EQ(gate.field->text(), c.text) << "a wrong answer stays in the field";
      EXPECT_TRUE(gate.open()) << "the panel shakes before it closes";
      // Longer than the default ShakeTime of 0.5 seconds, so the shake has ended and the panel has
      // closed by the checks below.
      world.StepSeconds(0.6f);
      EXPECT_FALSE(gate.open());
      EXPECT_EQ(gate.panel->transform().localPosition(), rest) << "it ends where it started";
      EXPECT_EQ(answers.sent(), 0);
    }
  }
}

// Codes are compared exactly, with case and spaces counting. "privacy" and "PRIVACY " still open
// the panel and a good year closes it, but no answer goes out. "WXSITE" and "CROSSPROMO" are
// answered without an "opening" line in the log.
TEST(ParentLock, EveryTargetCodeSendsItsAnswerAndLogLine) {
  struct Case {
    const char* code;
    const char* kind;  // nullptr: "OnGoToLink" (or nothing, with goToLink false)
    bool goToLink;
    const char* logLine;
  } cases[] = {
      {"WXSITE", "wxsite", false, nullptr},
      {"RATING", "rateme", false, "opening rating"},
      {"PRIVACY", "privacy", false, "opening privacy"},
      {"LIKEUS", "likeus", false, "opening likeus"},
      {"CONTACTUS", "contactus", false, "opening contactus"},
      {"MOREGAMES", "moregames", false, "opening moregames"},
      {"CROSSPROMO", nullptr, true, nullptr},
      {"privacy", nullptr, false, nullptr},
      {"PRIVACY ", nullptr, false, nullptr},
      {"", nullptr, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("code '") + c.code + "'");
    World world;
    Gate gate(world);
    Answers answers;
    LogCapture log;
    gate.Ask(c.code);
    EXPECT_TRUE(gate.open()) << "an unknown code still asks";
    gate.Answer("1980");
    EXPECT_FALSE(gate.open());
    std::vector<std::string> kinds;
    if (c.kind) kinds.push_back(c.kind);
    EXPECT_EQ(answers.returns(), kinds);
    EXPECT_EQ(answers.goToLink(), c.goToLink ? 1 : 0);
    int opening = 0;
    // rfind with position 0 can match only at the start of the line, so this counts the lines that
    // begin with "opening ". Counting catches a second or unexpected line, which looking for the
    // expected text alone would miss.
    for (const LogLine& l : log.lines()) opening += l.text.rfind("opening ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(opening, c.logLine ? 1 : 0);
    if (c.logLine) {
      EXPECT_TRUE(log.Has(c.logLine));
    }
  }
}

// Listeners tell the gate's answers from anyone else's sends.
struct SenderCheck : engine::Object {
  std::vector<bool> fromGate;
  SenderCheck() {
    MessageBus::AddListener(msg::PARENTGATERETURN, Listener::Of(this, &SenderCheck::Take));
    MessageBus::AddListener(msg::OnGoToLink, Listener::Of(this, &SenderCheck::Take));
  }
  ~SenderCheck() {
    // Removal builds the same object and method pairs as the constructor, so the two lists have to
    // change together.
    MessageBus::RemoveListener(msg::PARENTGATERETURN, Listener::Of(this, &SenderCheck::Take));
    MessageBus::RemoveListener(msg::OnGoToLink, Listener::Of(this, &SenderCheck::Take));
  }
  // The question is put while the message is being delivered, because the gate counts as approving
  // only during its own send. Asked afterwards, the result is false even for the real gate.
  void Take(const Message& m) { fromGate.push_back(ParentLock::IsApproving(m.sender)); }
};

TEST(ParentLock, OnlyItsOwnAnswersCountAsApproved) {
  World world;
  Gate gate(world);
  SenderCheck check;
  gate.Ask("PRIVACY");
  gate.Answer("1990");
  gate.Ask("CROSSPROMO");
  gate.Answer("1990");
  // The sender pointer is the gate's own here, yet the entry must be false: matching the sender is
  // not enough without an approval under way.
  MessageBus::Send(gate.lock, msg::PARENTGATERETURN, std::string("privacy"));  // someone else, in its name
  MessageBus::Send(nullptr, msg::OnGoToLink, 0);
  EXPECT_EQ(check.fromGate, (std::vector<bool>{true, true, false, false}));
  EXPECT_FALSE(ParentLock::IsApproving(gate.lock));
}

// No Answer call appears in this test. The replies must already be there when Ask returns, and the
// panel stays closed.
TEST(ParentLock, SwitchedOffItApprovesWithinTheSendWithoutAsking) {
  World world;
  Gate gate(world);
  gate.lock->AndroidParentGate = false;
  Answers answers;
  gate.Ask("PRIVACY");
  EXPECT_EQ(answers.returns(), std::vector<std::string>{"privacy"});
  EXPECT_FALSE(gate.open());
  gate.Ask("CROSSPROMO");
  EXPECT_EQ(answers.goToLink(), 1);
}

TEST(ParentLock, TheNextRequestClearsAWrongAnswer) {
  World world;
  Gate gate(world);
  Answers answers;
  gate.Ask("LIKEUS");
  gate.Answer("1800");
  EXPECT_EQ(gate.field->text(), "1800");
  // Lets the shake finish and the panel close, so that the open panel below can only come from the
  // second request.
  world.StepSeconds(0.6f);
  gate.Ask("MOREGAMES");
  EXPECT_TRUE(gate.open());
  EXPECT_EQ(gate.field->text(), "");
  EXPECT_EQ(gate.lock->goingTo(), "MOREGAMES");
  gate.Answer("1990");
  EXPECT_EQ(answers.returns(), std::vector<std::string>{"moregames"}) << "only the request that was answered";
}

// "12" fails on its length. Three frames later the panel is still visible, but the request is
// already gone, so the valid year 1990 has nothing to approve. An open panel therefore does not
// mean that a request is pending.
TEST(ParentLock, AFailedRequestCannotBeApprovedDuringItsShake) {
  World world;
  Gate gate(world);
  Answers answers;
  gate.Ask("PRIVACY");
  gate.Answer("12");
  world.Step(3);
  ASSERT_TRUE(gate.open());
  gate.Answer("1990");  // typed and confirmed while the panel still shakes
  world.StepSeconds(0.6f);
  EXPECT_EQ(answers.sent(), 0);
  EXPECT_FALSE(gate.open());
}

// Frame by frame, the panel follows the shake of the gate's own strength (per axis), oscillations
// and duration, ends where it started and closes.
TEST(ParentLock, AWrongAnswerShakesThePanelWithItsStrengthAndOscillations) {
  World world;
  Gate gate(world);
  gate.lock->ShakeTime = 0.5f;
  gate.lock->vibration = 7;
  gate.lock->positionVibrate = Vector3(2, 0.5f, 0);
  const Vector3 start = gate.panel->transform().localPosition();
  gate.Ask("PRIVACY");
  gate.Answer("12");
  float elapsed = 0;
  int frames = 0;
  while (gate.open()) {
    ASSERT_LT(++frames, 60) << "the shake never ended";
    world.Step();
    elapsed += Time::deltaTime();
    const float p = std::min(elapsed / gate.lock->ShakeTime, 1.0f);
    const float wave = (1 - p) * std::sin(2 * 3.14159265f * gate.lock->vibration * p);
    const Vector3 at = gate.panel->transform().localPosition();
    EXPECT_NEAR(at.x, start.x + 2 * wave, 1e-3) << "frame " << frames;
    EXPECT_NEAR(at.y, start.y + 0.5f * wave, 1e-3) << "frame " << frames;
    EXPECT_NEAR(at.z, start.z, 1e-6) << "frame " << frames;
  }
  EXPECT_GE(frames, 14);
  EXPECT_EQ(gate.panel->transform().localPosition(), start);
}

// Two ways to withdraw a request: the hide message and the close button. After either, a valid
// year sends nothing. The sound check before closeTapped also shows that hiding by message plays
// no close sound.
TEST(ParentLock, HideAndCloseDropTheRequest) {
  World world;
  Gate gate(world);
  Answers answers;
  gate.Ask("CONTACTUS");
  MessageBus::Send(nullptr, msg::PARENTGATEHIDE, 0);
  EXPECT_FALSE(gate.open());
  gate.Answer("1990");
  EXPECT_EQ(answers.sent(), 0);

  gate.Ask("RATING");
  EXPECT_TRUE(gate.open());
  EXPECT_FALSE(gate.closeSound->isPlaying());
  gate.lock->closeTapped();
  EXPECT_FALSE(gate.open());
  EXPECT_TRUE(gate.closeSound->isPlaying());
  gate.Answer("1990");
  EXPECT_EQ(answers.sent(), 0);
}

TEST(ParentLock, ListensOnlyWhileEnabled) {
  World world;
  Gate gate(world);
  Answers answers;
  gate.lock->set_enabled(false);
  // This request reaches nobody and leaves the panel closed, so the test asks again after
  // enabling. The single "privacy" at the end belongs to that second request.
  gate.Ask("PRIVACY");
  EXPECT_FALSE(gate.open());
  gate.lock->set_enabled(true);
  gate.Ask("PRIVACY");
  EXPECT_TRUE(gate.open());
  gate.Answer("2000");
  EXPECT_EQ(answers.returns(), std::vector<std::string>{"privacy"});
}

}  // namespace
