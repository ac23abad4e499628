#include "guide/FirstLaunchGuide.h"

#include <string>

#include "look/Look.h"
#include "grownups/SettingsExtras.h"
#include "platform/Animation.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/ui/Factory.h"
#include "platform/ui/UIRect.h"
#include "catalogue/Messages.h"
#include "catalogue/Names.h"

using namespace engine;
using namespace engine::ui;

namespace app {

namespace {

struct Step {
  const char* picture;
  const char* text;
};
// Few words; the pictures carry the guide.
constexpr Step kSteps[] = {
    {"hello", "Hello!"},
    {"drag", "Drag a piece"},
    {"home", "It snaps home!"},
    {"sticker", "Win a sticker!"},
};

SpritePtr StepPicture(const std::string& name) {
  TexturePtr t = ImageCodec::LoadTextureAsset("guide/" + name);
  if (!t) return nullptr;
  return Sprite::Create(t, {0, 0, float(t->width()), float(t->height())}, {0.5f, 0.5f});
}

}  // namespace

void FirstLaunchGuide::Update() {
  SimpleDialog* d = dialog.get();
  if (!d) return;
  if (d->running()) {
    if (d->currentMessage != shown_) {
      shown_ = d->currentMessage;
      if (MainMenu* s = sounds.get()) s->PlaySound(s->soundDialog);
    }
    return;
  }
  if (d->currentMessage < 0) return;  // not started yet
  Prefs::SetInt(names::prefs::GuideSeen, 1);
  Log::Info("guide seen");
  GameObject::Destroy(&gameObject());
}

bool GuideDue() { return !Prefs::HasKey(names::prefs::GuideSeen); }

void BuildGuide(GameObject* canvas, MainMenu* sounds) {
  if (!GuideDue()) return;
  Image* dim = look::Dimmer(canvas, "Guide");

  constexpr Vector2 kWindow{720, 600};
  // Just clear of the banner strip on the shortest canvas (720 units tall), a little below the
  // middle on taller ones.
  constexpr Vector2 windowCentre{0, look::kBannerReserve + kWindow.y / 2 - 360};
  Image* window = look::Panel(&dim->gameObject(), "GuideWindow", kWindow);
  window->GetComponent<UIRect>()->Place(Anchor::Center, windowCentre, kWindow, true);
  window->gameObject().AddComponent<Animation>()->clip = AnimationClip::PopIn(0.35f);
  Image* character = NewImage(&window->gameObject(), "GuideCharacter", {512, 384}, Color::white(), 0);
  character->preserveAspect = true;
  character->raycastTarget = false;
  character->GetComponent<UIRect>()->Place(Anchor::Top, {0, -24}, {512, 384}, true);
  // One line each, left of the next button; on a small screen, where the font's pixels round
  // wider, the line shrinks rather than breaking into two that leave the window.
  constexpr Vector2 kText{500, 110};
  Text* text = look::Label(&window->gameObject(), "GuideText", "", 64, kText);
  text->GetComponent<UIRect>()->Place(Anchor::Bottom, {-70, 40}, kText, true);
  text->wrap = false;
  text->bestFit = true;
  text->minFontSize = 40;
  // On the dimmer, over the window's corner: the window pops in with every picture, the button
  // stays put under a finger that taps again quickly.
  constexpr float kNext = 130;
  Button* next = look::IconButton(&dim->gameObject(), "GuideNext", "next", look::kGreen, kNext);
  next->GetComponent<UIRect>()->Place(
      Anchor::Center, windowCentre + Vector2{kWindow.x / 2 - 30 - kNext / 2, -kWindow.y / 2 + 30 + kNext / 2},
      {kNext, kNext}, true);
  Button* skip = look::IconButton(&dim->gameObject(), "GuideSkip", "close", look::kOrange);
  skip->GetComponent<UIRect>()->Place(Anchor::TopRight, {-look::kMargin, -look::kMargin},
                                      {look::kIconButton, look::kIconButton}, true);

  // The dialog shows all of it when it starts: until then (the menu's first frame) nothing of
  // the guide shows, not even its empty window.
  dim->gameObject().SetActive(false);

  GameObject* host = GameObject::Create("FirstLaunchGuide");
  host->SetActive(false);  // settings first
  auto* dialog = host->AddComponent<SimpleDialog>();
  dialog->messageWindow = &window->gameObject();
  dialog->messageCharacter = character;
  dialog->messageText = text;
  dialog->backgroundPanel = &dim->gameObject();
  dialog->nextButton = next;
  dialog->lineLengthLimit = 16;  // the label's width at this size; the texts are shorter
  dialog->usePause = true;
  for (int i = 0; i < static_cast<int>(std::size(kSteps)); ++i) {
    dialog->messages.push_back({kSteps[i].text, 0, i, false});
    dialog->characters.push_back(StepPicture(kSteps[i].picture));
  }
  auto* guide = host->AddComponent<FirstLaunchGuide>();
  guide->dialog = dialog;
  guide->sounds = sounds;
  host->SetActive(true);

  next->onClick.AddListener([next] { MessageBus::Send(next, msg::PopButton, 0); });
  next->onClick.AddListener(Call(Ref<SimpleDialog>(dialog), &SimpleDialog::NextMessage));
  skip->onClick.AddListener([skip] { MessageBus::Send(skip, msg::PopButton, 0); });
  skip->onClick.AddListener(Call(Ref<SimpleDialog>(dialog), &SimpleDialog::SkipDialog));
}

void OfferGuideInSettings() { SettingsExtras::Add({"ShowGuide", "first_puzzle", "Show the guide", ShowGuideAgain}); }

void ShowGuideAgain() {
  Prefs::DeleteKey(names::prefs::GuideSeen);
  SceneManager::LoadScene(std::string(names::scene::MainMenu));
}

}  // namespace app
