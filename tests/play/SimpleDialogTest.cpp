// The message dialog: hard line breaks, the pause it holds, moving between messages.
#include <gtest/gtest.h>

#include "platform/Animation.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/headless/World.h"
#include "platform/ui/Factory.h"
#include "play/SimpleDialog.h"

using namespace engine;

namespace {

// A dialog with a window (text and character), a background and, optionally, a next button.
struct DialogScene {
  GameObject* canvas = ui::NewCanvas("Canvas");
  GameObject* background = &ui::NewImage(canvas, "Background", {100, 100}, Color::white(), 0)->gameObject();
  GameObject* window = &ui::NewImage(canvas, "Window", {400, 200}, Color::white(), 0)->gameObject();
  ui::Text* text = ui::NewText(window, "Text", "", 30, {300, 100});
  ui::Image* character = ui::NewImage(window, "Character", {100, 100}, Color::white(), 0);
  SimpleDialog* dialog = nullptr;

  explicit DialogScene(std::vector<SimpleDialog::DialogMessage> messages, bool withButton = false,
                       bool usePause = false, int limit = 0) {
    dialog = GameObject::Create("Dialog")->AddComponent<SimpleDialog>();
    dialog->messageWindow = window;
    dialog->messageText = text;
    dialog->messageCharacter = character;
    dialog->backgroundPanel = background;
    dialog->messages = std::move(messages);
    dialog->usePause = usePause;
    dialog->lineLengthLimit = limit;
    if (withButton) dialog->nextButton = ui::NewButton(canvas, "Next", "Next", {100, 100});
  }
};

SimpleDialog::DialogMessage Say(std::string text, float delay = 0, int character = 0, bool inverted = false) {
  return {std::move(text), delay, character, inverted};
}

TEST(SimpleDialog, BreaksTextHardAfterEveryLimitCharactersCountingEarlierBreaks) {
  // 25 characters with limit 10: breaks at 10 and 21, lines of 10, 10 and 5.
  std::string text = "abcdefghijklmnopqrstuvwxy";
  std::string broken = SimpleDialog::BreakLines(text, 11);
  EXPECT_EQ(broken, "abcdefghij\nklmnopqrst\nuvwxy");
  EXPECT_EQ(broken.find('\n'), 10u);
  EXPECT_EQ(broken.find('\n', 11), 21u);

  // "<br>" becomes a break first, and that break counts as a character.
  EXPECT_EQ(SimpleDialog::BreakLines("Hi<br>there you", 0), "Hi\nthere you");
  EXPECT_EQ(SimpleDialog::BreakLines("ab<br>cdefgh", 5), "ab\nc\ndefg\nh");
  // Limits 0 and 1 (raised to 1 and 2): none, and one break after every character.
  EXPECT_EQ(SimpleDialog::BreakLines("abcdef", 1), "abcdef");
  EXPECT_EQ(SimpleDialog::BreakLines("abc", 2), "a\nb\nc");
  EXPECT_EQ(SimpleDialog::BreakLines("", 11), "");
}

TEST(SimpleDialog, StartBreaksTheMessagesAndShowsTheFirst) {
  World world;
  DialogScene s({Say("abcdefghijklmnopqrstuvwxy"), Say("second")}, true, false, 10);
  world.Step();
  EXPECT_EQ(s.dialog->lineLengthLimit, 11);
  EXPECT_EQ(s.dialog->currentMessage, 0);
  EXPECT_EQ(s.text->text(), "abcdefghij\nklmnopqrst\nuvwxy");
  EXPECT_TRUE(s.window->activeSelf());
  EXPECT_TRUE(s.background->activeSelf());
  EXPECT_TRUE(s.dialog->nextButton->gameObject().activeSelf());
}

TEST(SimpleDialog, APausingDialogGivesTimeBackWhenItsLastMessageIsPassed) {
  World world;
  DialogScene s({Say("one", 1), Say("two", 1)}, true, true);
  world.Step();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  // Time stands still, so the delays never run out: only the button moves on.
  world.StepSeconds(3);
  EXPECT_EQ(s.dialog->currentMessage, 0);
  s.dialog->NextMessage();
  EXPECT_EQ(s.text->text(), "two");
  EXPECT_EQ(Time::timeScale(), 0.0f);
  s.dialog->NextMessage();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(s.window->activeSelf());
  EXPECT_FALSE(s.background->activeSelf());
  EXPECT_FALSE(s.dialog->nextButton->gameObject().activeSelf());
  EXPECT_FALSE(s.dialog->running());
}

TEST(SimpleDialog, APausingDialogGivesTimeBackWhenSkipped) {
  World world;
  DialogScene s({Say("one"), Say("two")}, true, true);
  world.Step();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  s.dialog->SkipDialog();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(s.dialog->currentMessage, 2);
  EXPECT_FALSE(s.window->activeSelf());
  EXPECT_FALSE(s.background->activeSelf());
  EXPECT_TRUE(s.dialog->nextButton->gameObject().activeSelf()) << "skipping leaves the button as it was";
  world.StepSeconds(1);
  EXPECT_GT(Time::time(), 0.9f);
}

TEST(SimpleDialog, GoToMessageZeroShowsTheFirstMessageAgain) {
  World world;
  auto hello = Sprite::Create(MakeTexture(2, 2, "hello"), {0, 0, 2, 2}, {0.5f, 0.5f});
  auto drag = Sprite::Create(MakeTexture(2, 2, "drag"), {0, 0, 2, 2}, {0.5f, 0.5f});
  DialogScene s({Say("first", 0, 0), Say("second", 0, 1), Say("third", 0, 7)}, true);
  s.dialog->characters = {hello, drag};
  world.Step();
  s.dialog->NextMessage();
  EXPECT_EQ(s.text->text(), "second");
  EXPECT_EQ(s.character->sprite, drag);
  s.dialog->NextMessage();
  EXPECT_EQ(s.text->text(), "third");
  EXPECT_EQ(s.character->sprite, drag) << "a character id past the list keeps the picture";
  s.dialog->GoToMessage(0);
  EXPECT_EQ(s.dialog->currentMessage, 0);
  EXPECT_EQ(s.text->text(), "first");
  EXPECT_EQ(s.character->sprite, hello);
  EXPECT_TRUE(s.window->activeSelf());

  LogCapture log;
  s.dialog->GoToMessage(-3);
  EXPECT_EQ(s.dialog->currentMessage, 0) << "a negative id is ignored";
  EXPECT_TRUE(log.Contains("no message -3"));
}

TEST(SimpleDialog, WithoutAButtonAReleaseAdvancesAndDelaysRunOutWithoutPause) {
  World world;
  DialogScene s({Say("tap me"), Say("wait", 0.5f), Say("last")});
  world.Step();
  world.Step(3);
  EXPECT_EQ(s.dialog->currentMessage, 0) << "a message without delay waits";
  world.Tap({640, 360});
  EXPECT_EQ(s.dialog->currentMessage, 1);
  world.StepSeconds(0.4f);
  EXPECT_EQ(s.dialog->currentMessage, 1);
  world.StepSeconds(0.2f);
  EXPECT_EQ(s.dialog->currentMessage, 2);
  EXPECT_EQ(s.text->text(), "last");
}

TEST(SimpleDialog, PlaysTheInvertedClipForInvertedMessagesAndTheDefaultAfterThem) {
  World world;
  DialogScene s({Say("a"), Say("b", 0, 0, true), Say("c")}, true);
  auto* anim = s.window->AddComponent<Animation>();
  auto normal = AnimationClip::PopIn(0.3f);
  auto inverted = AnimationClip::PopIn(0.3f, true);
  anim->clip = normal;
  s.dialog->invertedAnimation = inverted;
  world.Step();
  EXPECT_EQ(s.dialog->defaultAnimation, normal) << "the window's clip becomes the default";
  EXPECT_TRUE(anim->isPlaying());
  s.dialog->NextMessage();
  EXPECT_EQ(anim->clip, inverted);
  s.dialog->NextMessage();
  EXPECT_EQ(anim->clip, normal);
  // The window pops in on unscaled time and settles at full size.
  world.StepSeconds(0.5f);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ(s.window->transform().localScale().x, 1.0f);
}

}  // namespace
