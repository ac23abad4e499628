// The pieces' own layers: the outline ring lies just outside a piece's shape and never on it;
// in play every piece carries it as its second child, the held piece is drawn larger with its
// shadow dropped further while its transform stays as it was, and a snap pulses and sparkles; a
// win makes confetti fall at once and bounces the banner in.
#include <gtest/gtest.h>

#include <string>

#include "automation/Automation.h"
#include "app/Game.h"
#include "table/PieceLook.h"
#include "table/WinCelebration.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "catalogue/Names.h"
#include "platform/SpriteRenderer.h"
#include "platform/headless/World.h"
#include "play/GameController.h"

using namespace engine;

namespace {

TEST(OutlineRing, LiesJustOutsideTheShape) {
  // A 10 × 6 opaque block inside a 16 × 12 texture.
  Texture piece(16, 12);
  for (int y = 3; y < 9; ++y)
    for (int x = 3; x < 13; ++x) piece.at(x, y) = {10, 20, 30, 255};
  Vector2 pivot;
  TexturePtr ring = app::OutlineRing(piece, 1, 2, {0, 1}, pivot);
  ASSERT_EQ(ring->width(), 20);
  ASSERT_EQ(ring->height(), 16);
  EXPECT_FLOAT_EQ(pivot.x, 2.0f / 20);
  EXPECT_FLOAT_EQ(pivot.y, 14.0f / 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 20; ++x) {
      int px = x - 2, py = y - 2;  // in the piece
      bool inside = px >= 3 && px < 13 && py >= 3 && py < 9;
      bool near = px >= 1 && px < 15 && py >= 1 && py < 11;
      EXPECT_EQ(ring->at(x, y).a, inside || !near ? 0 : 255) << x << "," << y;
    }
}

TEST(PieceLookTest, OutlineLiftAndSnapInPlay) {
  World world(1920, 1080);
  Prefs::SetInt(names::prefs::GuideSeen, 1);  // past the first-launch guide
  app::Boot({"", app::kMenuScene});
  world.Step();
  world.Tap(*app::automation::WhereIs("Picture 1"));
  world.Step(2);
  world.Tap(*app::automation::WhereIs("Start"));
  for (int i = 0; i < 120 && app::automation::LoosePieces().size() < 4; ++i) world.Step();
  auto* game = GameObject::FindObjectOfType<GameController>();
  ASSERT_TRUE(game && game->puzzle && game->puzzle->pieces);
  for (const PuzzlePiece& p : *game->puzzle->pieces) {
    ASSERT_GE(p.transform()->childCount(), 2);
    auto& outline = p.transform()->GetChild(1)->gameObject();
    EXPECT_EQ(outline.name(), p.transform()->gameObject().name() + "_Outline");
    auto* r = outline.GetComponent<SpriteRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->orderInPlane, p.renderer->orderInPlane);
    EXPECT_NE(r->sprite->texture, p.renderer->sprite->texture);  // its own layer, not the cut
  }

  auto loose = app::automation::LoosePieces();
  ASSERT_FALSE(loose.empty());
  PuzzlePiece& piece = (*game->puzzle->pieces)[loose.front().index];
  Transform* shadow = piece.transform()->GetChild(0);
  Vector3 shadowRest = shadow->localPosition();
  world.MouseDown(loose.front().grab);
  world.Step(2);
  EXPECT_GT(piece.renderer->drawScale, 1.0f) << "the held piece is drawn larger";
  EXPECT_EQ(piece.transform()->localScale(), (Vector3{1, 1, 1})) << "but not scaled";
  EXPECT_LT(shadow->localPosition().y, shadowRest.y) << "its shadow drops further";
  for (int i = 1; i <= 6; ++i) {
    world.MouseMove(loose.front().grab + (loose.front().drop - loose.front().grab) * (i / 6.0f));
    world.Step();
  }
  world.MouseUp(loose.front().drop);
  for (int i = 0; i < 30 && !GameObject::Find("Sparkle"); ++i) world.Step();  // the glide home
  EXPECT_NE(GameObject::Find("Sparkle"), nullptr) << "a snap throws stars";
  world.Step(3);
  EXPECT_GT(piece.renderer->drawScale, 1.0f) << "and pulses";
  world.StepSeconds(1);
  EXPECT_FLOAT_EQ(piece.renderer->drawScale, 1.0f);
  EXPECT_EQ(GameObject::Find("Sparkle"), nullptr) << "the stars fade away";
  EXPECT_FALSE(piece.transform()->GetChild(1)->gameObject().GetComponent<SpriteRenderer>()->enabled())
      << "a piece at home has no outline";

  // The rest home: the win.
  for (int guard = 0; guard < 100 && !app::automation::PuzzleSolved(); ++guard) {
    auto rest = app::automation::LoosePieces();
    if (rest.empty()) {
      world.Step();
      continue;
    }
    world.MouseDown(rest.front().grab);
    world.Step();
    world.MouseMove(rest.front().drop);
    world.Step();
    world.MouseUp(rest.front().drop);
    world.Step(2);
  }
  for (int i = 0; i < 60 && !game->gameFinished; ++i) world.Step();
  ASSERT_TRUE(game->gameFinished);
  world.Step(2);
  EXPECT_NE(GameObject::Find("Confetti"), nullptr) << "confetti at once";
  GameObject* banner = GameObject::Find("Banner");
  ASSERT_NE(banner, nullptr);
  EXPECT_LT(banner->transform().localScale().x, 0.9f) << "the banner is still bouncing in";
  world.StepSeconds(4);
  EXPECT_FLOAT_EQ(banner->transform().localScale().x, 1.0f);
  EXPECT_EQ(GameObject::Find("Confetti"), nullptr) << "the confetti is gone";
}

}  // namespace
