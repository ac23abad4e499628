#include <gtest/gtest.h>

#include "HandMadePuzzle.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/headless/World.h"
#include "play/PuzzlePiece.h"

using namespace engine;
using handmade::MakeHandMadePuzzle;

namespace {

constexpr float kDt = 1.0f / 30.0f;

TEST(SmoothStep, ApproachesWithoutEverPassingTheTarget) {
  Vector3 v;
  Vector3 c{0, 0, 0};
  const Vector3 g{10, -4, 0};
  float last = (g - c).magnitude();
  for (int i = 0; i < 120; ++i) {
    c = PuzzlePiece::SmoothStep(c, g, v, 0.1f, kDt);
    EXPECT_LE(c.x, g.x);
    EXPECT_GE(c.y, g.y);
    float d = (g - c).magnitude();
    EXPECT_LE(d, last);
    last = d;
  }
  EXPECT_TRUE(c == g);
}

TEST(SmoothStep, AStepThatWouldPassTheTargetLandsOnItAndStops) {
  // Racing toward a target just ahead: the step would carry the piece beyond it.
  Vector3 v{500, 0, 0};
  Vector3 result = PuzzlePiece::SmoothStep({0, 0, 0}, {1, 0, 0}, v, 0.1f, kDt);
  EXPECT_TRUE(result.ExactlyEqual({1, 0, 0}));
  EXPECT_TRUE(v.ExactlyEqual({0, 0, 0}));
}

TEST(SmoothStep, FollowsTheCriticallyDampedFormula) {
  // One step worked by hand: T = 0.5, dt = 0.1 -> omega = 4, x = 0.4,
  // k = 1 / (1 + 0.4 + 0.48·0.16 + 0.235·0.064).
  Vector3 v{1, 0, 0};
  Vector3 r = PuzzlePiece::SmoothStep({0, 0, 0}, {2, 0, 0}, v, 0.5f, 0.1f);
  float k = 1.0f / (1.0f + 0.4f + 0.48f * 0.16f + 0.235f * 0.064f);
  float t = (1.0f + 4.0f * -2.0f) * 0.1f;
  EXPECT_NEAR(v.x, (1.0f - 4.0f * t) * k, 1e-6f);
  EXPECT_NEAR(r.x, 2.0f + (-2.0f + t) * k, 1e-6f);
}

TEST(SmoothStep, PausedFrameStandsStill) {
  Vector3 v{3, 0, 0};
  Vector3 r = PuzzlePiece::SmoothStep({1, 1, 0}, {5, 1, 0}, v, 0.1f, 0.0f);
  EXPECT_TRUE(r.ExactlyEqual({1, 1, 0}));
  EXPECT_FLOAT_EQ(v.x, 3.0f);
}

class PuzzlePieceTest : public ::testing::Test {
 protected:
  World world;
};

TEST_F(PuzzlePieceTest, RecordTakesItsHomeFromTheLocalPlaceAtCreation) {
  PuzzleController* p = MakeHandMadePuzzle("sea", 3, 2);
  const PuzzlePiece& piece = (*p->pieces)[4];  // piece_1x1
  EXPECT_EQ(piece.transform()->gameObject().name(), "piece_1x1");
  EXPECT_TRUE(piece.startPosition.ExactlyEqual({2, -2, 0}));
  EXPECT_TRUE(piece.startRotation.ExactlyEqual(Quaternion::identity()));
  EXPECT_TRUE(piece.velocity.ExactlyEqual({0, 0, 0}));
  EXPECT_EQ(piece.renderer.get(), piece.transform()->gameObject().GetComponent<SpriteRenderer>());
  EXPECT_EQ(piece.materialAssembled, p->pieceMaterial_assembled);
}

TEST_F(PuzzlePieceTest, ZeroSmoothingTimeLandsWithinTwoFrames) {
  PuzzleController* p = MakeHandMadePuzzle("sea", 2, 2);
  PuzzlePiece& piece = (*p->pieces)[0];
  piece.StartMovement({-6, 1.5f, 0}, false, 0.0f);
  world.Step();  // gives Move a frame time
  int frames = 0;
  bool moving = true;
  while (moving && frames < 10) {
    moving = piece.Move();
    ++frames;
  }
  EXPECT_FALSE(moving);
  EXPECT_LE(frames, 2);
  EXPECT_TRUE(piece.transform()->position() == Vector3(-6, 1.5f, 0));
}

TEST_F(PuzzlePieceTest, RedirectingKeepsTheSpeedSoTheGlideCarriesOn) {
  PuzzleController* p = MakeHandMadePuzzle("sea", 2, 2);
  PuzzlePiece& piece = (*p->pieces)[0];
  piece.StartMovement({10, 0, 0}, false, 0.3f);
  world.Step();
  for (int i = 0; i < 3; ++i) piece.Move();
  Vector3 before = piece.velocity;
  ASSERT_GT(before.x, 1.0f);
  piece.StartMovement({-10, 0, 0}, false, 0.3f);
  EXPECT_TRUE(piece.velocity.ExactlyEqual(before));
  float x = piece.transform()->position().x;
  piece.Move();
  // Still heading right for a moment, although the new target lies to the left.
  EXPECT_GT(piece.transform()->position().x, x);
}

TEST_F(PuzzlePieceTest, ArrivingHomeSinksHidesTheShadowAndSwapsTheMaterial) {
  PuzzleController* p = MakeHandMadePuzzle("sea", 2, 2, {2, 2}, /*shadows=*/true);
  PuzzlePiece& piece = (*p->pieces)[3];
  Transform* t = piece.transform();
  MaterialPtr before = piece.renderer->material();
  t->set_position({-5, 1, 0});
  piece.StartMovement(piece.startPosition, true, 0.05f);
  world.Step();
  int guard = 0;
  while (piece.Move() && ++guard < 200) {
  }
  EXPECT_FLOAT_EQ(t->position().z, 0.1f);
  EXPECT_NEAR(t->position().x, 2, 1e-4);
  EXPECT_NEAR(t->position().y, -2, 1e-4);
  EXPECT_FALSE(t->GetChild(0)->gameObject().activeSelf());
  EXPECT_EQ(piece.renderer->material(), p->pieceMaterial_assembled);
  EXPECT_NE(piece.renderer->material(), before);
}

TEST_F(PuzzlePieceTest, AGlideThatEndsAwayFromHomeKeepsTheLook) {
  PuzzleController* p = MakeHandMadePuzzle("sea", 2, 2, {2, 2}, true);
  PuzzlePiece& piece = (*p->pieces)[1];
  MaterialPtr before = piece.renderer->material();
  piece.StartMovement(piece.startPosition + Vector3(0.15f, 0, 0), true, 0.0f);
  world.Step();
  while (piece.Move()) {
  }
  EXPECT_FLOAT_EQ(piece.transform()->position().z, 0.0f);
  EXPECT_TRUE(piece.transform()->GetChild(0)->gameObject().activeSelf());
  EXPECT_EQ(piece.renderer->material(), before);
}

TEST_F(PuzzlePieceTest, PieceWithoutShadowArrivesHomeToo) {
  PuzzleController* p = MakeHandMadePuzzle("sea", 2, 2);
  PuzzlePiece& piece = (*p->pieces)[2];
  piece.StartMovement(piece.startPosition, true, 0.1f);
  world.Step();
  EXPECT_FALSE(piece.Move());  // already there
  EXPECT_FLOAT_EQ(piece.transform()->position().z, 0.1f);
  EXPECT_EQ(piece.renderer->material(), p->pieceMaterial_assembled);
}

TEST_F(PuzzlePieceTest, RecordOfADestroyedPieceDoesNothing) {
  PuzzleController* p = MakeHandMadePuzzle("sea", 2, 2);
  PuzzlePiece& piece = (*p->pieces)[0];
  GameObject::Destroy(&piece.transform()->gameObject());
  world.Step();
  EXPECT_EQ(piece.transform(), nullptr);
  EXPECT_FALSE(piece.Move());
}

}  // namespace
