#include "app/ParentGatePanel.h"

#include "app/Look.h"
#include "app/SceneParts.h"
#include "platform/Audio.h"
#include "platform/ui/Factory.h"
#include "shell/ParentLock.h"

using namespace engine;
using namespace engine::ui;

namespace app {

ParentLock* BuildParentGate() {
  GameObject* canvas = NewCanvas("ParentGateCanvas", 20);
  UIRect* layer = NewRect(canvas, "ParentGateLayer", {0, 0});
  layer->StretchToParent();
  look::Dimmer(&layer->gameObject(), "GateDimmer");

  constexpr Vector2 kCard{660, 420};
  Image* card = look::Panel(&layer->gameObject(), "GatePanel", kCard);
  card->GetComponent<UIRect>()->Place(Anchor::Center, {0, (look::kBannerReserve) / 2}, kCard, true);
  GameObject* c = &card->gameObject();

  Image* lock = NewImage(c, "GateLock", {84, 84}, Color::white(), 0);
  lock->texture = look::Icon("lock");
  lock->preserveAspect = true;
  lock->raycastTarget = false;
  lock->GetComponent<UIRect>()->Place(Anchor::Top, {0, -22}, {84, 84});
  Text* title = look::Label(c, "GateTitle", "For grown-ups", 44, {560, 56});
  title->GetComponent<UIRect>()->Place(Anchor::Top, {0, -108}, {560, 56});
  Text* question = NewText(c, "GateQuestion", "Please type the year you were born", 30, {580, 44});
  question->color = look::kInk;
  question->GetComponent<UIRect>()->Place(Anchor::Top, {0, -166}, {580, 44});

  InputField* year = NewInputField(c, "GateYear", {260, 96}, "YYYY");
  year->contentType = InputField::ContentType::IntegerNumber;
  year->characterLimit = 4;
  year->GetComponent<UIRect>()->Place(Anchor::Bottom, {-90, 36}, {260, 96}, true);
  Button* ok = look::IconButton(c, "GateOK", "ok", look::kGreen, 100);
  ok->GetComponent<UIRect>()->Place(Anchor::Bottom, {130, 34}, {100, 100}, true);
  Button* close = look::IconButton(c, "GateClose", "close", look::kPink);
  close->GetComponent<UIRect>()->Place(Anchor::TopRight, {-14, -14}, {look::kIconButton, look::kIconButton}, true);

  GameObject* holder = GameObject::Create("ParentGate");
  holder->AddComponent<AudioSource>()->clip = Clip("click");
  auto* gate = holder->AddComponent<ParentLock>();
  gate->popUpPanel = &layer->gameObject();
  gate->textInput = year;
  ok->onClick.AddListener(Call(Ref<ParentLock>(gate), &ParentLock::checkYearBirth));
  close->onClick.AddListener(Call(Ref<ParentLock>(gate), &ParentLock::closeTapped));
  return gate;
}

}  // namespace app
