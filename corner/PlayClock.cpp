#include "corner/PlayClock.h"

#include <algorithm>
#include <optional>

#include "corner/PlayRecord.h"
#include "corner/RestTime.h"
#include "platform/Input.h"
#include "platform/PersistentSingleton.h"
#include "platform/Time.h"

using namespace engine;

namespace corner {

namespace {

bool AnyInput(std::optional<Vector3>& lastMouse) {
  // A mouse that moves is a hand on it, as much as a press (where it rests at the start is none).
  Vector3 mouse = Input::mousePosition();
  bool moved = lastMouse && (mouse.x != lastMouse->x || mouse.y != lastMouse->y);
  lastMouse = mouse;
  if (moved || Input::GetMouseButton(0) || Input::GetMouseButton(1) || Input::touchCount() > 0) return true;
  for (int k = 0; k < static_cast<int>(KeyCode::Count); ++k)
    if (Input::GetKey(static_cast<KeyCode>(k))) return true;
  return false;
}

}  // namespace

Ref<PlayClock> PlayClock::_instance;

PlayClock* PlayClock::instance() { return _instance.get(); }

void PlayClock::Awake() { kept_ = KeepFirstInstance(_instance, this); }

void PlayClock::Update() {
  if (!kept_) return;
  if (AnyInput(lastMouse_)) {
    touched_ = true;
    lastInput_ = Time::unscaledTime();
  }
  if (!touched_ || RestShowing() || Time::unscaledTime() - lastInput_ > kIdleSeconds) return;
  AddPlay(std::min(Time::unscaledDeltaTime(), kLongestStep));
}

void PlayClock::OnApplicationQuit() {
  if (!kept_) return;
  FlushPlay();
  touched_ = false;  // in the background until the next touch
}

void PlayClock::OnDisable() {
  if (kept_) FlushPlay();
}

void PlayClock::OnDestroy() {
  if (_instance.get() == this) _instance.reset();
}

}  // namespace corner
