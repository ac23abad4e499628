#include "corner/RestTime.h"

#include <string>

#include "catalogue/Messages.h"
#include "catalogue/Names.h"
#include "corner/PlayRecord.h"
#include "grownups/GrownUpsParts.h"
#include "grownups/SoundsSwitch.h"
#include "look/Clips.h"
#include "look/Look.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PersistentSingleton.h"
#include "platform/Scene.h"
#include "platform/ui/Factory.h"
#include "platform/ui/UIRect.h"
#include "play/GameController.h"
#include "shell/ParentLock.h"
#include "stickers/StickerParts.h"

using namespace engine;
using namespace engine::ui;

namespace corner {

namespace {

constexpr const char* kScreenName = "RestScreen";
constexpr int kScreenOrder = 160;  // over the parents' corner (150) too
// A deep, quiet night blue: nothing bright that calls for a tap.
constexpr Color kNight{0.13f, 0.17f, 0.33f, 1};
constexpr Color kMoonlight{0.96f, 0.93f, 0.80f, 1};
constexpr Color kStar{1.0f, 0.93f, 0.62f, 0.85f};

Ref<RestScreen> g_screen;

AudioSource* Music() {
  GameObject* keeper = GameObject::Find(names::object::MusicManager);
  return keeper ? keeper->GetComponent<AudioSource>() : nullptr;
}

// Whether a win tune (or any puzzle screen's music) still plays under the rest.
bool PuzzleMusicPlays() {
  for (GameController* g : GameObject::FindObjectsOfType<GameController>())
    if (AudioSource* m = g->musicPlayer.get(); m && m->isPlaying()) return true;
  return false;
}

// Escape under the rest would pause the puzzle screen beneath, found paused after the rest.
void TakeKeys(bool taken) {
  for (GameController* g : GameObject::FindObjectsOfType<GameController>()) g->keysTaken = taken;
}

void Place(Component* c, Anchor anchor, Vector2 offset, Vector2 size) {
  c->GetComponent<UIRect>()->Place(anchor, offset, size, true);
}

}  // namespace

bool RestShowing() { return g_screen.get() != nullptr; }

bool PuzzleUnderWay() {
  for (GameController* g : GameObject::FindObjectsOfType<GameController>())
    if (g->enabled() && g->puzzle && !g->gameFinished) return true;
  return false;
}

// ---- the keeper ----

Ref<RestKeeper> RestKeeper::_instance;

RestKeeper* RestKeeper::instance() { return _instance.get(); }

void RestKeeper::Awake() { kept_ = KeepFirstInstance(_instance, this); }

void RestKeeper::OnDestroy() {
  if (_instance.get() == this) _instance.reset();
}

void RestKeeper::Update() {
  if (!kept_ || RestShowing() || !RestDue()) return;
  if (SceneManager::activeSceneName() == "Splash" || PuzzleUnderWay()) return;
  RestScreen::Build();
}

// ---- the screen ----

RestScreen* RestScreen::Build() {
  namespace look = app::look;
  GameObject* canvas = NewCanvas(kScreenName, kScreenOrder);
  Image* sky = NewImage(canvas, "Sky", {0, 0}, kNight, 0);
  sky->GetComponent<UIRect>()->StretchToParent();  // takes every tap: nothing beneath is reached

  // A few stars, still: a calm screen, not a show.
  constexpr struct {
    Anchor anchor;
    Vector2 at;
    float size;
  } kStars[] = {{Anchor::TopLeft, {150, -110}, 54},   {Anchor::TopLeft, {330, -220}, 34},
                {Anchor::Top, {-250, -70}, 40},        {Anchor::TopRight, {-160, -120}, 60},
                {Anchor::TopRight, {-360, -250}, 36},  {Anchor::Right, {-120, 40}, 44},
                {Anchor::Left, {110, 10}, 40}};
  int n = 0;
  for (const auto& s : kStars) {
    Image* star = NewImage(canvas, "Star" + std::to_string(++n), {s.size, s.size}, kStar, 0);
    star->texture = look::Icon("star");
    star->preserveAspect = true;
    star->raycastTarget = false;
    Place(star, s.anchor, s.at, {s.size, s.size});
  }

  Image* teddy = NewImage(canvas, "Teddy", {300, 300}, Color::white(), 0);
  teddy->texture = app::StickerTexture("16_teddy_bear");
  teddy->preserveAspect = true;
  teddy->raycastTarget = false;
  Place(teddy, Anchor::Center, {0, 120}, {300, 300});

  Text* title = NewText(canvas, "Title", "Time for a rest", 88, {1000, 120}, kMoonlight);
  title->fontStyle = FontStyle::Bold;
  title->raycastTarget = false;
  Place(title, Anchor::Center, {0, -110}, {1000, 120});
  Text* words = NewText(canvas, "Words", "The puzzles will wait for you.", 44, {1000, 70}, kMoonlight);
  words->raycastTarget = false;
  Place(words, Anchor::Center, {0, -192}, {1000, 70});

  // The grown-ups' way back, where the settings gear sits on the other screens.
  HoldButton* lock = look::HoldIconButton(canvas, "RestEnd", "lock", app::grownups::kQuiet);
  lock->GetComponent<Image>()->outlineColor = app::grownups::kQuietEdge;
  Place(lock, Anchor::BottomLeft, {look::kMargin, look::kMargin}, {look::kGrownUpButton, look::kGrownUpButton});
  Text* hint = NewText(canvas, "RestEndHint", "Grown-ups: hold the lock", 30, {420, 60}, kMoonlight);
  hint->alignment = TextAnchor::MiddleLeft;
  hint->raycastTarget = false;
  Place(hint, Anchor::BottomLeft, {look::kMargin + look::kGrownUpButton + 18, look::kMargin + 18}, {420, 60});

  auto* screen = canvas->AddComponent<RestScreen>();
  auto* tune = canvas->AddComponent<AudioSource>();
  tune->clip = app::Clip("music_lose");
  tune->volume = 0.5f;
  screen->softTune = Ref<AudioSource>(tune);
  lock->onClick.AddListener([s = Ref<RestScreen>(screen)] {
    if (RestScreen* r = s.get()) r->AskToEnd();
  });

  // The lock must lead somewhere: a scene without the grown-ups' corner gets a gate of its own.
  if (!GameObject::FindObjectOfType<ParentLock>()) app::grownups::BuildParentGate();

  g_screen = screen;
  TakeKeys(true);
  if (AudioSource* music = Music(); music && music->isPlaying()) {
    screen->musicWasOn_ = true;
    music->Stop();
  }
  Log::Info("time for a rest after " + std::to_string(static_cast<int>(PlaySinceRest())) + " s of play");
  MessageBus::Send(screen, msg::OnRestTime, true);
  return screen;
}

void RestScreen::OnEnable() {
  MessageBus::AddListener(msg::PARENTGATERETURN, Listener::Of(this, &RestScreen::OnParentGateReturn), true);
}

void RestScreen::OnDisable() {
  MessageBus::RemoveListener(msg::PARENTGATERETURN, Listener::Of(this, &RestScreen::OnParentGateReturn), true);
}

void RestScreen::Update() {
  // The soft tune once, after the win tune under the rest has ended (two tunes at once jar).
  if (tunePlayed_ || PuzzleMusicPlays()) return;
  tunePlayed_ = true;
  if (AudioSource* tune = softTune.get(); tune && app::SoundsOn()) tune->Play();
}

void RestScreen::AskToEnd() { MessageBus::Send(this, msg::PARENTGATE, std::string(msg::gatecode::REST)); }

void RestScreen::OnParentGateReturn(const Message& message) {
  if (message.AsString() != msg::linkkind::rest) return;
  if (!ParentLock::IsApproving(message.sender)) {
    Log::Warning("Not ending the rest: the answer did not come from the parent gate");
    return;
  }
  End();
}

void RestScreen::End() {
  RestTaken();
  Log::Info("the rest is over");
  if (AudioSource* tune = softTune.get()) tune->Stop();
  if (musicWasOn_)
    if (AudioSource* music = Music()) music->Play();
  g_screen.reset();
  TakeKeys(false);
  MessageBus::Send(this, msg::OnRestTime, false);
  GameObject::Destroy(&gameObject());
}

}  // namespace corner
