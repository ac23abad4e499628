#include "corner/PlayClock.h"

#include <algorithm>

#include "corner/PlayRecord.h"
#include "corner/RestTime.h"
#include "platform/Input.h"
#include "platform/PersistentSingleton.h"
#include "platform/Time.h"

using namespace engine;

namespace corner {

namespace {

bool AnyInput() {
  if (Input::GetMouseButton(0) || Input::GetMouseButton(1) || Input::touchCount() > 0) return true;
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
  if (AnyInput()) {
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
