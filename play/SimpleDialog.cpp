#include "play/SimpleDialog.h"

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Time.h"

using namespace engine;

namespace {
void Show(GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

std::string SimpleDialog::BreakLines(std::string text, int limitPlusOne) {
  for (size_t at = text.find("<br>"); at != std::string::npos; at = text.find("<br>", at + 1))
    text.replace(at, 4, "\n");
  const int L = limitPlusOne;
  if (L < 2) return text;
  for (int k = 1; k <= static_cast<int>(text.size()) / L; ++k) text.insert(static_cast<size_t>(L * k - 1), 1, '\n');
  return text;
}

void SimpleDialog::Start() {
  lineLengthLimit += 1;
  for (DialogMessage& m : messages) m.text = BreakLines(m.text, lineLengthLimit);

  if (GameObject* window = messageWindow.get()) anim = window->GetComponent<Animation>();
  if (Animation* a = anim.get()) {
    if (defaultAnimation) a->clip = defaultAnimation;
    else if (a->clip) defaultAnimation = a->clip;
  }

  Show(messageWindow.get(), true);
  if (ui::Button* b = nextButton.get()) b->gameObject().SetActive(true);
  Show(backgroundPanel.get(), true);
  NextMessage();
}

bool SimpleDialog::running() const {
  return currentMessage >= 0 && currentMessage < static_cast<int>(messages.size());
}

void SimpleDialog::NextMessage() {
  currentMessage += 1;
  if (usePause) Time::set_timeScale(0);

  const int count = static_cast<int>(messages.size());
  bool past = currentMessage >= count;
  if (past) {
    if (ui::Button* b = nextButton.get()) b->gameObject().SetActive(false);
    Show(backgroundPanel.get(), false);
    if (usePause) Time::set_timeScale(1);
  }

  Show(messageWindow.get(), false);
  if (past) return;

  const DialogMessage& m = messages[static_cast<size_t>(currentMessage)];
  if (Animation* a = anim.get()) {
    // The first message has no previous one, so it keeps the clip it has.
    bool previousInverted = currentMessage > 0 && messages[static_cast<size_t>(currentMessage - 1)].inverted;
    if (invertedAnimation && m.inverted) a->clip = invertedAnimation;
    else if (previousInverted && defaultAnimation) a->clip = defaultAnimation;
  }
  if (ui::Image* c = messageCharacter.get())
    if (m.characterId >= 0 && m.characterId < static_cast<int>(characters.size())) c->sprite = characters[m.characterId];
  if (ui::Text* t = messageText.get()) t->set_text(m.text);
  timeToNextMessage = Time::time() + m.delay;
  Show(messageWindow.get(), true);
}

void SimpleDialog::Update() {
  if (!running()) return;
  const DialogMessage& m = messages[static_cast<size_t>(currentMessage)];
  if (!nextButton && Input::GetMouseButtonUp(0)) NextMessage();
  else if (!usePause && m.delay > 0 && Time::time() > timeToNextMessage) NextMessage();
}

void SimpleDialog::GoToMessage(int id) {
  if (id < 0) {
    Log::Warning("SimpleDialog: no message " + std::to_string(id));
    return;
  }
  currentMessage = id - 1;
  NextMessage();
}

void SimpleDialog::SkipDialog() {
  currentMessage = static_cast<int>(messages.size());
  Show(messageWindow.get(), false);
  Show(backgroundPanel.get(), false);
  Time::set_timeScale(1);
}
