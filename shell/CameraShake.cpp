#include "shell/CameraShake.h"

#include "platform/Tween.h"
#include "shell/Comfort.h"
#include "catalogue/Messages.h"

using namespace engine;

void CameraShake::Awake() {
  MessageBus::AddListener(msg::OnsetShake, Listener::Of(this, &CameraShake::OnShake), true);
}

void CameraShake::OnDisable() {
  MessageBus::RemoveListener(msg::OnsetShake, Listener::Of(this, &CameraShake::OnShake), true);
}

// A component that was created disabled is destroyed without an OnDisable; its registration
// from Awake must not outlive it.
void CameraShake::OnDestroy() {
  MessageBus::RemoveListener(msg::OnsetShake, Listener::Of(this, &CameraShake::OnShake), true);
}

void CameraShake::OnShake(const Message&) {
  if (app::CalmMode()) return;
  Tween::ShakePosition(transform(), shakeTime, positionVibrate, vibration);
}
