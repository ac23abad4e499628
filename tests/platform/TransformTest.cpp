/*
 * Checks positions, rotations and parenting of transforms, and the vector and quaternion
 * arithmetic beneath them. The transform tests build small hierarchies in a World, set a pose in
 * one space and read it back in the other. Expected values are worked out by hand, with tolerances
 * for float rounding.
 */
#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/headless/World.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-5);
  EXPECT_NEAR(a.y, b.y, 1e-5);
  EXPECT_NEAR(a.z, b.z, 1e-5);
}

TEST(TransformTest, WorldAndLocalThroughARotatedScaledParent) {
  World world;
  GameObject* parent = GameObject::Create("p");
  parent->transform().set_position({10, 0, 0});
  parent->transform().set_localRotation(Quaternion::Euler(0, 0, 90));
  parent->transform().set_localScale({2, 2, 1});
  GameObject* child = GameObject::Create("c");
  child->transform().SetParent(&parent->transform(), false);
  child->transform().set_localPosition({1, 0, 0});
  // Scale comes first, then rotation, then position: (1,0,0) becomes (2,0,0), turns to (0,2,0) and
  // lands on (10,2,0).
  ExpectNear(child->transform().position(), {10, 2, 0});
  ExpectNear(parent->transform().InverseTransformPoint({10, 2, 0}), {1, 0, 0});
  child->transform().set_position({8, 0, 0});
  // The way back: (8,0,0) lies (-2,0,0) from the parent, turning by -90 gives (0,2,0), and halving
  // gives (0,1,0).
  ExpectNear(child->transform().localPosition(), {0, 1, 0});
}

TEST(TransformTest, SetParentKeepsWorldPoseByDefaultAndChildrenKeepOrder) {
  World world;
  GameObject* root = GameObject::Create("root");
  root->transform().set_position({5, 5, 0});
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  a->transform().set_position({1, 1, 0});
  a->transform().SetParent(&root->transform());
  b->transform().SetParent(&root->transform());
  ExpectNear(a->transform().position(), {1, 1, 0});
  // The world position stays, so the local one becomes (1,1) - (5,5) = (-4,-4).
  ExpectNear(a->transform().localPosition(), {-4, -4, 0});
  ASSERT_EQ(root->transform().childCount(), 2);
  EXPECT_EQ(&root->transform().GetChild(1)->gameObject(), b);
  EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
}

TEST(TransformTest, RotateTurnsAboutLocalAxes) {
  World world;
  GameObject* go = GameObject::Create("p");
  go->transform().Rotate(0, 0, 30);
  go->transform().Rotate(0, 0, 60);
  EXPECT_NEAR(go->transform().localRotation().eulerAngles().z, 90, 1e-3);
  // A quaternion stores the sine of half the angle, so 90 degrees about z gives sin 45°, about
  // 0.7071.
  EXPECT_NEAR(go->transform().localRotation().z, std::sin(45 * Mathf::Deg2Rad), 1e-6);
}

// A gap of 0.000009 squares to 8.1e-11, below the limit; 0.00002 squares to 4e-10, above it. Lerp
// clamps its factor to 0..1, so 2 and -1 give the two ends.
TEST(MathTest, VectorEqualityUsesSquaredDistanceBelow1e10) {
  EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000009f));
  EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.00002f));
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2), 10);
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, -1), 0);
}

TEST(MathTest, EulerRoundTrip) {
  Quaternion q = Quaternion::Euler(10, 20, 30);
  Vector3 e = q.eulerAngles();
  EXPECT_NEAR(e.x, 10, 1e-3);
  EXPECT_NEAR(e.y, 20, 1e-3);
  EXPECT_NEAR(e.z, 30, 1e-3);
}

}  // namespace
