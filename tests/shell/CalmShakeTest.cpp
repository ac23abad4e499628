// In calm motion nothing shakes: neither an object with the camera shake on "OnsetShake" nor the
// parent gate's panel after a wrong year, which still closes after its time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "catalogue/Messages.h"
#include "platform/GameObject.h"
#include "platform/MessageBus.h"
#include "platform/headless/World.h"
#include "platform/ui/Factory.h"
#include "shell/CameraShake.h"
#include "shell/Comfort.h"
#include "shell/ParentLock.h"

using namespace engine;

namespace {

// The furthest `t` strays from where it was over `seconds` of frames.
float Stray(World& world, Transform& t, float seconds) {
  const Vector3 rest = t.localPosition();
  float most = 0;
  for (float s = 0; s < seconds; s += world.frameTime()) {
    world.Step();
    most = std::max(most, (t.localPosition() - rest).magnitude());
  }
  return most;
}

TEST(CalmShakeTest, NothingShakesInCalmMotion) {
  for (bool calm : {false, true}) {
    World world;
    app::SetCalmMode(calm);
    GameObject* camera = GameObject::Create("Camera");
    camera->AddComponent<CameraShake>();
    world.Step();
    MessageBus::Send(nullptr, msg::OnsetShake, 0);
    EXPECT_EQ(Stray(world, camera->transform(), 0.6f) > 0.01f, !calm) << "the camera shake, calm " << calm;

    GameObject* canvas = ui::NewCanvas("Canvas");
    GameObject* panel = &ui::NewImage(canvas, "GatePanel", {600, 400})->gameObject();
    auto* field = ui::NewInputField(panel, "Year", {300, 90});
    auto* lock = GameObject::Create("ParentGate")->AddComponent<ParentLock>();
    lock->popUpPanel = Ref<GameObject>(panel);
    lock->textInput = Ref<ui::InputField>(field);
    world.Step();
    MessageBus::Send(nullptr, msg::PARENTGATE, std::string("PRIVACY"));
    field->set_text("1800");
    lock->checkYearBirth();
    EXPECT_EQ(Stray(world, panel->transform(), lock->ShakeTime + 0.1f) > 0.01f, !calm) << "the gate's panel, calm " << calm;
    EXPECT_FALSE(panel->activeSelf()) << "it closes all the same";
  }
}

}  // namespace
