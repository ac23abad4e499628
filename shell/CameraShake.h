// CameraShake: shakes its own object's position on "OnsetShake".
//
// Registers for "OnsetShake" when it is created (Awake) and drops the registration when it is
// disabled. On the message it starts a position shake of its own transform: shakeTime seconds,
// strength positionVibrate, vibration oscillations, no randomness, no snapping; the object ends
// where it started; in calm motion (shell/Comfort.h) it does not shake at all. Nothing in the game sends "OnsetShake" yet; the listener waits for it.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/MessageBus.h"

class CameraShake : public engine::Component {
 public:
  float shakeTime = 0.5f;
  int vibration = 100;
  engine::Vector3 positionVibrate{1, 0, 0};

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  void OnShake(const engine::Message& message);
};
