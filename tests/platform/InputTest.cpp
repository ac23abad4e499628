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
