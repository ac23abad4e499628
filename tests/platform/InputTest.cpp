#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/headless/World.h"

using namespace engine;

TEST(InputTest, MouseButtonDownHeldUpAcrossFrames) {
  World world;
  world.MouseDown({10, 20});
  world.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  world.Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  world.MouseUp({30, 40});
  world.Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 30);
}

TEST(InputTest, SingleTouchActsAsPrimaryButtonAtItsPosition) {
  World world;
  world.TouchDown(7, {100, 200});
  world.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  world.TouchMove(7, {110, 190});
  world.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 10);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.y, -10);
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 110);
  world.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 0);
  world.TouchUp(7, {110, 190});
  world.Step();
  EXPECT_EQ(Input::touchCount(), 1);  // reported in the frame it ended
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  world.Step();
  EXPECT_EQ(Input::touchCount(), 0);
  // The pointer stays where the finger lifted, not at a mouse that never moved, until one does.
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 110);
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 190);
  world.MouseMove({20, 30});
  world.Step();
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 20);
}

TEST(InputTest, TapWithinOneFrameStillReportsDownAndUp) {
  World world;
  world.TouchDown(1, {5, 5});
  world.TouchUp(1, {5, 5});
  world.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST(InputTest, TwoTouchesKeepTheirOrderAndKeysReportUp) {
  World world;
  world.TouchDown(1, {0, 0});
  world.TouchDown(2, {50, 0});
  world.Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
  world.PressKey(KeyCode::Escape);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
}

// The primary button belongs to the finger that pressed it; another finger never takes it over
// mid-gesture, or a held piece would jump to that finger.
TEST(InputTest, PrimaryButtonFollowsThePressingFingerOnly) {
  World world;
  world.TouchDown(1, {100, 100});
  world.Step();
  world.TouchDown(2, {500, 300});
  world.Step();
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 100);

  world.TouchUp(1, {120, 100});
  world.Step();
  ASSERT_EQ(Input::touchCount(), 2);  // the touch list itself is as before
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 120);  // where the pressing finger lifted

  world.TouchMove(2, {520, 300});
  world.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 120);

  // A finger added while the remaining one stays down does not press either.
  world.TouchDown(3, {700, 300});
  world.Step();
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  world.TouchUp(2, {520, 300});
  world.TouchUp(3, {700, 300});
  world.Step();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  world.Step();
  EXPECT_EQ(Input::touchCount(), 0);

  // Once every finger is off, the next press is the primary again.
  world.TouchDown(4, {40, 50});
  world.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 40);
}

TEST(InputTest, SecondFingerLiftingFirstLeavesThePrimaryHeld) {
  World world;
  world.TouchDown(1, {100, 100});
  world.TouchDown(2, {500, 300});
  world.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  world.TouchUp(2, {500, 300});
  world.TouchMove(1, {110, 100});
  world.Step();
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 110);
  InputFeed::TouchCancel(1);  // the system took the finger away
  world.Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
}
