// The camera shake on "OnsetShake".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/MessageBus.h"
#include "platform/Tween.h"
#include "platform/headless/World.h"
#include "shell/CameraShake.h"
#include "catalogue/Messages.h"

using namespace engine;

namespace {

TEST(CameraShake, ShakesItsObjectSidewaysAndEndsWhereItStarted) {
  World world;
  GameObject* cam = GameObject::Create("Main Camera");
  const Vector3 start{3, 4, -10};
  cam->transform().set_localPosition(start);
  auto* shake = cam->AddComponent<CameraShake>();
  EXPECT_EQ(shake->shakeTime, 0.5f);
  EXPECT_EQ(shake->vibration, 100);
  EXPECT_EQ(shake->positionVibrate, Vector3(1, 0, 0));

  // It listens from its creation on, before its first frame.
  MessageBus::Send(nullptr, msg::OnsetShake, 0);
  float widest = 0;
  for (int frame = 0; frame < 14; ++frame) {  // within the half second
    world.Step();
    Vector3 p = cam->transform().localPosition();
    EXPECT_FLOAT_EQ(p.y, start.y);
    EXPECT_FLOAT_EQ(p.z, start.z);
    EXPECT_LE(std::fabs(p.x - start.x), 1.0f + 1e-5f);
    widest = std::max(widest, std::fabs(p.x - start.x));
  }
  EXPECT_GT(widest, 0.3f) << "it never moved";
  world.StepSeconds(0.1f);
  EXPECT_EQ(cam->transform().localPosition(), start);
  EXPECT_EQ(Tween::activeCount(), 0);
}

TEST(CameraShake, UsesItsOwnSettings) {
  World world;
  GameObject* cam = GameObject::Create("Main Camera");
  auto* shake = cam->AddComponent<CameraShake>();
  shake->shakeTime = 0.2f;
  shake->positionVibrate = {0, 2, 0};
  shake->vibration = 2;
  MessageBus::Send(nullptr, msg::OnsetShake, 0);
  float widest = 0;
  for (int frame = 0; frame < 5; ++frame) {
    world.Step();
    Vector3 p = cam->transform().localPosition();
    EXPECT_FLOAT_EQ(p.x, 0);
    widest = std::max(widest, std::fabs(p.y));
  }
  EXPECT_GT(widest, 1.0f);
  world.Step();  // past 0.2 s
  EXPECT_EQ(cam->transform().localPosition(), Vector3(0, 0, 0));
}

// The shake is the engine's position shake with the component's own time, strength and number
// of oscillations: frame by frame the same as one started directly with them.
TEST(CameraShake, ShakesWithItsOwnNumberOfOscillations) {
  for (int vibration : {2, 7, 100}) {
    SCOPED_TRACE(vibration);
    World world;
    GameObject* cam = GameObject::Create("Main Camera");
    auto* shake = cam->AddComponent<CameraShake>();
    shake->vibration = vibration;
    GameObject* twin = GameObject::Create("Twin");
    MessageBus::Send(nullptr, msg::OnsetShake, 0);
    Tween::ShakePosition(twin->transform(), shake->shakeTime, shake->positionVibrate, vibration);
    for (int frame = 0; frame < 16; ++frame) {
      world.Step();
      EXPECT_EQ(cam->transform().localPosition(), twin->transform().localPosition()) << "frame " << frame;
    }
  }
}

TEST(CameraShake, StopsListeningWhenDisabledAndLeavesNoListenerWhenDestroyed) {
  World world;
  GameObject* cam = GameObject::Create("Main Camera");
  auto* shake = cam->AddComponent<CameraShake>();
  world.Step();
  shake->set_enabled(false);
  MessageBus::Send(nullptr, msg::OnsetShake, 0);
  EXPECT_EQ(Tween::activeCount(), 0);
  EXPECT_EQ(MessageBus::ListenerCount(msg::OnsetShake), 0);

  // Made disabled on an active object: created (listening) but never enabled, so never disabled.
  GameObject* other = GameObject::Create("Other");
  other->SetActive(false);
  other->AddComponent<CameraShake>()->set_enabled(false);
  other->SetActive(true);
  ASSERT_EQ(MessageBus::ListenerCount(msg::OnsetShake), 1);
  GameObject::Destroy(other);
  world.Step();
  EXPECT_EQ(MessageBus::ListenerCount(msg::OnsetShake), 0);
  MessageBus::Send(nullptr, msg::OnsetShake, 0);  // nothing left to call into
}

}  // namespace
