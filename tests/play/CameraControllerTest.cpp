#include <gtest/gtest.h>

#include "HandMadePuzzle.h"
#include "platform/Camera.h"
#include "platform/Time.h"
#include "platform/headless/World.h"
#include "play/CameraController.h"

using namespace engine;
using namespace handmade;

namespace {

class CameraControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.set_frameTime(0.05f);
    zoom = camera->gameObject().AddComponent<CameraController>();
    world.Step();  // Start
  }
  Vector3 position() const { return camera->transform().position(); }
  float size() const { return camera->orthographicSize; }
  // Press in one frame, release in the next.
  void Click(Vector2 p) {
    world.MouseDown(p);
    world.Step();
    world.MouseUp(p);
    world.Step();
  }
  // Two clicks whose releases lie `seconds` apart.
  void DoubleClick(Vector2 p, float seconds) {
    Click(p);
    int gap = static_cast<int>(std::lround(seconds / world.frameTime())) - 2;
    world.Step(gap);
    Click(p);
  }

  World world{kScreenWidth, kScreenHeight};
  Camera* camera = MakeMainCamera({4, -2, -10}, 5);
  CameraController* zoom = nullptr;
};

TEST_F(CameraControllerTest, StartTakesTheCameraAsItIs) {
  EXPECT_FLOAT_EQ(zoom->initialZoom, 5);
  EXPECT_FLOAT_EQ(zoom->initialPosition.x, 4);
  EXPECT_FLOAT_EQ(zoom->initialPosition.y, -2);
  EXPECT_TRUE(zoom->cameraNewPosition.ExactlyEqual({4, -2, -10}));
}

TEST_F(CameraControllerTest, PinchFollowsTheFingersWithinTwoToEight) {
  world.TouchDown(0, {400, 256});
  world.TouchDown(1, {600, 256});
  world.Step();
  EXPECT_FLOAT_EQ(size(), 5);

  world.TouchMove(1, {620, 256});  // 20 px apart more: (200 - 220) × 0.5 / 5
  world.Step();
  EXPECT_FLOAT_EQ(size(), 3);

  world.TouchMove(1, {2000, 256});
  world.Step();
  EXPECT_FLOAT_EQ(size(), 2);  // zoomed in as far as allowed

  world.TouchMove(1, {400, 256});
  world.Step();
  EXPECT_FLOAT_EQ(size(), 8);  // zoomed out as far as allowed

  for (int i = 0; i < 20; ++i) {
    world.TouchMove(0, {400.0f - 37 * i, 256});
    world.TouchMove(1, {420.0f + 53 * i, 256 + 11.0f * i});
    world.Step();
    EXPECT_GE(size(), 2);
    EXPECT_LE(size(), 8);
  }
  EXPECT_TRUE(position().ExactlyEqual({4, -2, -10}));  // two fingers never pan
}

TEST_F(CameraControllerTest, DoubleTapZoomsInOnTheTapThenBackOut) {
  Vector2 tap{768, 384};  // three quarters up and right
  DoubleClick(tap, 0.25f);
  EXPECT_FLOAT_EQ(size(), 2);  // initialZoom - 3
  // The point under the tap, read through the new view size.
  EXPECT_FLOAT_EQ(position().x, 4 + 0.25f * 2 * 2 * 2);
  EXPECT_FLOAT_EQ(position().y, -2 + 0.25f * 2 * 2);
  EXPECT_FLOAT_EQ(position().z, -10);
  EXPECT_EQ(zoom->doubleClickDelay, 0);

  Vector2 back{256, 128};
  DoubleClick(back, 0.25f);
  EXPECT_FLOAT_EQ(size(), 5);
  EXPECT_FLOAT_EQ(position().x, 6 - 0.25f * 2 * 5 * 2);
  EXPECT_FLOAT_EQ(position().y, -1 - 0.25f * 2 * 5);
}

// The double tap centres the view on the tap even beyond the pan limits; only a later pan brings
// it back within them.
TEST_F(CameraControllerTest, DoubleTapCentresOnTheTapBeyondThePanLimits) {
  zoom->panLimits = {0.5f, 0.5f};
  DoubleClick({768, 384}, 0.25f);
  EXPECT_FLOAT_EQ(size(), 2);
  EXPECT_FLOAT_EQ(position().x, 6);   // 2 right of the start, limit 0.5
  EXPECT_FLOAT_EQ(position().y, -1);  // 1 up
  world.Step(3);
  EXPECT_FLOAT_EQ(position().x, 6);  // and it stays there
  world.TouchDown(0, {500, 250});
  world.Step();
  world.TouchMove(0, {501, 250});
  world.Step();
  EXPECT_LE(position().x, 4.5f + 1e-5f);
  EXPECT_LE(position().y, -1.5f + 1e-5f);
  world.TouchUp(0, {501, 250});
  world.Step();
}

TEST_F(CameraControllerTest, TapsTooFarApartOrWhilePausedNeverZoom) {
  DoubleClick({768, 384}, 0.35f);
  EXPECT_FLOAT_EQ(size(), 5);
  EXPECT_TRUE(position().ExactlyEqual({4, -2, -10}));
  // The second tap opened a new window of its own.
  EXPECT_NEAR(zoom->doubleClickDelay, Time::time() + 0.3f, 1e-4);

  world.Step(10);
  Time::set_timeScale(0);
  float window = zoom->doubleClickDelay;
  DoubleClick({768, 384}, 0.1f);
  EXPECT_FLOAT_EQ(size(), 5);
  EXPECT_EQ(zoom->doubleClickDelay, window);  // clicks neither open nor use the window
  Time::set_timeScale(1);
}

TEST_F(CameraControllerTest, OneFingerPansByTheFormulaScaledByZoom) {
  world.TouchDown(0, {500, 250});
  world.Step();
  EXPECT_TRUE(position().ExactlyEqual({4, -2, -10}));  // a finger that just came down does not pan

  world.TouchMove(0, {510, 250});
  world.Step();
  EXPECT_FLOAT_EQ(position().x, 4 - 10 * 0.5f * 100 / 1024);
  EXPECT_FLOAT_EQ(position().y, -2);

  world.TouchMove(0, {510, 270});
  world.Step();
  EXPECT_FLOAT_EQ(position().y, -2 - 20 * 0.5f * 100 / 512);

  world.Step();  // resting finger
  EXPECT_FLOAT_EQ(position().y, -2 - 20 * 0.5f * 100 / 512);

  camera->orthographicSize = 2.5f;  // zoom factor 0.5
  float x = position().x;
  world.TouchMove(0, {520, 270});
  world.Step();
  EXPECT_FLOAT_EQ(position().x, x - 0.5f * 10 * 0.5f * 100 / 1024);
}

TEST_F(CameraControllerTest, PanNeverLeavesTenUnitsAroundTheStart) {
  world.TouchDown(0, {500, 250});
  world.Step();
  float fx = 500, fy = 250;
  for (int i = 0; i < 40; ++i) {
    fx += 150;
    fy -= 90;
    world.TouchMove(0, {fx, fy});
    world.Step();
    EXPECT_GE(position().x, 4 - 10.0f);
    EXPECT_LE(position().y, -2 + 10.0f);
  }
  EXPECT_FLOAT_EQ(position().x, -6);
  EXPECT_FLOAT_EQ(position().y, 8);
  for (int i = 0; i < 60; ++i) {
    fx -= 150;
    fy += 90;
    world.TouchMove(0, {fx, fy});
    world.Step();
  }
  EXPECT_FLOAT_EQ(position().x, 14);
  EXPECT_FLOAT_EQ(position().y, -12);
}

TEST_F(CameraControllerTest, MouseDragDoesNotPanAndSwitchesTurnEverythingOff) {
  world.Drag({500, 250}, {900, 100}, 5);
  EXPECT_TRUE(position().ExactlyEqual({4, -2, -10}));

  zoom->disablePanning = true;
  world.TouchDown(0, {500, 250});
  world.Step();
  world.TouchMove(0, {600, 250});
  world.Step();
  EXPECT_TRUE(position().ExactlyEqual({4, -2, -10}));
  world.TouchUp(0, {600, 250});
  world.Step(10);

  zoom->disableZooming = true;
  camera->orthographicSize = 20;
  DoubleClick({768, 384}, 0.1f);
  EXPECT_FLOAT_EQ(size(), 20);  // no clamp either

  zoom->disableZooming = false;
  zoom->doubleClickZooming = false;
  DoubleClick({768, 384}, 0.1f);
  EXPECT_FLOAT_EQ(size(), 8);  // clamped, but no double tap
}

}  // namespace

// Without a main camera at Start the limits come from the first camera that appears, so a pan
// stays finite and within ten units of where that camera began.
TEST(CameraControllerLateCamera, TakesItsStartFromTheFirstCameraItSees) {
  World world{kScreenWidth, kScreenHeight};
  world.set_frameTime(0.05f);
  GameObject* holder = GameObject::Create("Zoom");
  auto* zoom = holder->AddComponent<CameraController>();
  world.Step();  // Start, with no camera
  Camera* camera = MakeMainCamera({4, -2, -10}, 5);
  world.Step();
  EXPECT_FLOAT_EQ(zoom->initialZoom, 5);
  world.TouchDown(0, {400, 256});
  world.Step();
  world.TouchMove(0, {300, 256});
  world.Step();
  Vector3 p = camera->transform().position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  EXPECT_NE(p.x, 4);
  EXPECT_LE(std::fabs(p.x - 4), 10);
}
