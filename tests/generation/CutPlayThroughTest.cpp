// A picture of the game cut at every piece count the puzzle screen offers (4, 6, 9, 12, 15), handed
// to the game controller by the generation entry, scattered, and solved with the mouse through the
// headless backend up to the win panel and the one "QUESTIONOVER". Screenshots of the scattered and
// the assembled 4-, 9- and 15-piece cuts go to <build>/e2e (cut_scattered_3x5.png, ...).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "generation/PuzzleGenerator_Runtime.h"
#include "generation/RuntimeGeneration.h"
#include "play/HandMadePuzzle.h"  // QuestionOverRecorder
#include "platform/Assets.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/SoftwareRenderer.h"
#include "platform/SpriteRenderer.h"
#include "platform/headless/World.h"
#include "play/GameController.h"

using namespace engine;

namespace {

#ifndef __EMSCRIPTEN__
std::string ShotPath(const std::string& name) {
  std::filesystem::create_directories(JIGSAW_BINARY_DIR "/e2e");
  return JIGSAW_BINARY_DIR "/e2e/" + name + ".png";
}
#endif

constexpr int kScreenW = 1024, kScreenH = 512;

TexturePtr GamePicture() {
  Assets::SetRoot(std::string(JIGSAW_SOURCE_DIR) + "/assets");
  if (TexturePtr t = ImageCodec::LoadTextureAsset("pictures/01_lion")) return t;
  // No pictures in this checkout: gradients and noise of the same size.
  TexturePtr t = MakeTexture(1600, 1200, "generated");
  std::mt19937 rng(11);
  for (int y = 0; y < 1200; ++y)
    for (int x = 0; x < 1600; ++x)
      t->at(x, y) = {static_cast<uint8_t>(x * 255 / 1599), static_cast<uint8_t>(y * 255 / 1199),
                     static_cast<uint8_t>(rng() & 0xFF), 255};
  t->Apply();
  return t;
}

Vector2 ScreenPoint(Vector3 world) {
  Vector3 s = Camera::main()->WorldToScreenPoint(world);
  return {std::round(s.x), std::round(s.y)};
}

bool OnScreen(Vector2 p) { return p.x >= 2 && p.y >= 2 && p.x <= kScreenW - 3 && p.y <= kScreenH - 3; }

bool Inside(const Bounds& b, Vector3 p) {
  return p.x >= b.min().x && p.x <= b.max().x && p.y >= b.min().y && p.y <= b.max().y;
}

// Alpha of the piece's own texel under a world point (pieces are never turned here).
float AlphaAt(const SpriteRenderer& r, Vector3 p) {
  const Sprite& s = *r.sprite;
  Vector3 local = p - r.transform().position();
  float u = (local.x - s.localMin().x) / s.worldSize().x, v = (local.y - s.localMin().y) / s.worldSize().y;
  int tx = std::clamp(static_cast<int>(u * s.texture->width()), 0, s.texture->width() - 1);
  int ty = std::clamp(static_cast<int>(v * s.texture->height()), 0, s.texture->height() - 1);
  return s.texture->at(tx, ty).a / 255.0f;
}

struct Grab {
  int piece;
  Vector3 point;
};

// A loose piece and a point on its visible (opaque) part that no other loose piece's bounds
// cover, so what the child sees under the finger is what gets picked up. When the scatter hides
// every piece partly under another, take the first loose one: the pick-up walks the moved list in
// order, so any point of its bounds picks it.
Grab ChooseGrab(const PuzzleController& puzzle) {
  const std::vector<int>& moved = *puzzle.movedPieces;
  for (int id : moved) {
    const SpriteRenderer& r = *(*puzzle.pieces)[id].renderer;
    const Bounds b = r.bounds();
    for (int j = 1; j < 12; ++j)
      for (int i = 1; i < 12; ++i) {
        Vector3 p{b.min().x + b.size().x * i / 12.0f, b.min().y + b.size().y * j / 12.0f, 0};
        if (!OnScreen(ScreenPoint(p)) || AlphaAt(r, p) < 0.99f) continue;
        bool covered = false;
        for (int other : moved)
          covered = covered || (other != id && Inside((*puzzle.pieces)[other].renderer->bounds(), p));
        if (!covered) return {id, p};
      }
  }
  const int id = moved.front();
  const SpriteRenderer& r = *(*puzzle.pieces)[id].renderer;
  const Bounds b = r.bounds();
  for (int j = 1; j < 12; ++j)
    for (int i = 1; i < 12; ++i) {
      Vector3 p{b.min().x + b.size().x * i / 12.0f, b.min().y + b.size().y * j / 12.0f, 0};
      if (OnScreen(ScreenPoint(p))) return {id, p};
    }
  return {id, b.center};
}

struct Size {
  int cols, rows;
};

class CutPlayThrough : public ::testing::TestWithParam<Size> {};

TEST_P(CutPlayThrough, ACutPictureIsSolvedByMouseToTheWin) {
  const Size size = GetParam();
  World world(kScreenW, kScreenH);
  LogCapture log;

  // The puzzle screen's parts: camera, game controller (waiting, switched off), generator, entry.
  // At 200 pixels per unit the 1600 × 1200 picture spans (0, 0) to (8, -6); the camera sees it and
  // both scatter zones.
  GameObject* cameraObject = GameObject::Create("Main Camera");
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->orthographicSize = 7;
  cameraObject->transform().set_position({5.75f, -3.75f, -10});
  auto* ads = GameObject::Create("AdManager")->AddComponent<handmade::QuestionOverRecorder>();
  GameObject* winPanel = GameObject::Create("WinPanel");
  GameObject* manager = GameObject::Create("GameManager");
  auto* game = manager->AddComponent<GameController>();
  game->winUI = winPanel;
  ASSERT_FALSE(game->enabled());
  ASSERT_TRUE(winPanel->activeSelf());

  auto* gen = manager->AddComponent<PuzzleGenerator_Runtime>();
  gen->image = GamePicture();
  gen->subElement = ImageCodec::LoadTextureAsset("tab");
  ASSERT_TRUE(gen->subElement) << "assets/tab.png";
  gen->pixelsPerUnit = 200;
  gen->useShadows = true;
  auto* entry = manager->AddComponent<RuntimeGeneration>();
  entry->puzzleGenerator = gen;
  entry->gameController = game;
  entry->cols = size.cols;
  entry->rows = size.rows;

  entry->GeneratePuzzle();
  PuzzleController* puzzle = gen->puzzle.get();
  ASSERT_NE(puzzle, nullptr);
  ASSERT_EQ(game->puzzle.get(), puzzle);
  ASSERT_TRUE(game->enabled());
  const int n = size.cols * size.rows;
  ASSERT_EQ(puzzle->movedPieces->size(), static_cast<size_t>(n));
  EXPECT_FALSE(winPanel->activeSelf());

  auto stepUntilStill = [&] {
    for (int i = 0; i < 600 && !puzzle->piecesInMovement->empty(); ++i) world.Step();
  };
  stepUntilStill();
  const std::string tag = std::to_string(size.cols) + "x" + std::to_string(size.rows);
#ifndef __EMSCRIPTEN__
  if (n == 4 || n == 9 || n == 15) {
    SoftwareRenderer renderer;
    EXPECT_TRUE(renderer.Screenshot(ShotPath("cut_scattered_" + tag)));
  }
#endif

  int drags = 0;
  while (!puzzle->movedPieces->empty() && drags < 2 * n) {
    const Grab g = ChooseGrab(*puzzle);
    const PuzzlePiece& piece = (*puzzle->pieces)[g.piece];
    const Vector3 home = puzzle->transform().TransformPoint(piece.startPosition);
    const Vector2 from = ScreenPoint(g.point);
    const Vector2 to = ScreenPoint(g.point + (home - piece.transform()->position()));
    ASSERT_TRUE(OnScreen(to));
    world.MouseDown(from);
    world.Step();
    ASSERT_EQ(puzzle->currentPiece, g.piece) << "drag " << drags;
    for (int k = 1; k <= 6; ++k) {
      world.MouseMove(from + (to - from) * (k / 6.0f));
      world.Step();
    }
    world.MouseUp(to);
    world.Step();
    ++drags;
    EXPECT_EQ(std::count(puzzle->movedPieces->begin(), puzzle->movedPieces->end(), g.piece), 0)
        << "piece " << g.piece << " was not taken as placed";
    stepUntilStill();
  }
  EXPECT_EQ(drags, n);
  for (int i = 0; i < n; ++i) {
    const PuzzlePiece& piece = (*puzzle->pieces)[i];
    EXPECT_NEAR(piece.transform()->localPosition().x, piece.startPosition.x, 1e-3);
    EXPECT_NEAR(piece.transform()->localPosition().y, piece.startPosition.y, 1e-3);
    EXPECT_FALSE(piece.transform()->GetChild(0)->gameObject().activeSelf());  // shadow gone
  }

  world.Step(2);
  EXPECT_TRUE(winPanel->activeSelf());
  EXPECT_TRUE(game->gameFinished);
  world.Step(30);
  EXPECT_EQ(ads->values, std::vector<float>{2.5f});
#ifndef __EMSCRIPTEN__
  if (n == 4 || n == 9 || n == 15) {
    SoftwareRenderer renderer;
    EXPECT_TRUE(renderer.Screenshot(ShotPath("cut_assembled_" + tag)));
  }
#endif
}

INSTANTIATE_TEST_SUITE_P(PieceCounts, CutPlayThrough,
                         ::testing::Values(Size{2, 2}, Size{2, 3}, Size{3, 3}, Size{3, 4}, Size{3, 5}),
                         [](const ::testing::TestParamInfo<Size>& i) {
                           return std::to_string(i.param.cols) + "x" + std::to_string(i.param.rows);
                         });

}  // namespace
