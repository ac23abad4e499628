// The headless world pins the engine's seed source, so the game's cut of a picture and the
// scatter of its pieces come out the same on every run and on every target: one hash over the
// pieces' edges, pixels, resting places and turns, the same natively and under node.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "generation/CutSettings.h"
#include "generation/PuzzleGenerator_Runtime.h"
#include "platform/Assets.h"
#include "platform/GameObject.h"
#include "platform/ImageCodec.h"
#include "platform/SpriteRenderer.h"
#include "platform/headless/World.h"

using namespace engine;

namespace {

struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void Int(int64_t v) { Bytes(&v, sizeof v); }
  // Places and turns to 1/10000: the scatter's turns go through sin and cos, whose last bit the
  // two targets' maths libraries may round differently.
  void Real(float v) { Int(static_cast<int64_t>(std::lround(v * 10000.0f))); }
};

// A picture with no file behind it: gradients and a pattern, every byte fixed.
TexturePtr Picture(int w, int h) {
  TexturePtr t = MakeTexture(w, h, "golden");
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t->at(x, y) = {static_cast<uint8_t>(x * 255 / (w - 1)), static_cast<uint8_t>(y * 255 / (h - 1)),
                     static_cast<uint8_t>((x * 7 + y * 13) & 0xFF), 255};
  t->Apply();
  return t;
}

// Cuts the picture as the game does (4 × 3), scatters the pieces and lets them land; the hash.
uint64_t CutAndScatter() {
  World world;
  Assets::SetRoot(std::string(JIGSAW_SOURCE_DIR) + "/assets");
  auto* gen = GameObject::Create("GameManager")->AddComponent<PuzzleGenerator_Runtime>();
  gen->image = Picture(800, 600);
  gen->subElement = ImageCodec::LoadTextureAsset("tab");
  EXPECT_TRUE(gen->subElement);
  CutSettings{}.ApplyTo(*gen);
  gen->cols = 4;
  gen->rows = 3;
  PuzzleController* puzzle = gen->CreatePuzzle();
  EXPECT_NE(puzzle, nullptr);
  if (!puzzle) return 0;
  world.Step();
  puzzle->DecomposePuzzle();
  // The glides, as the game controller runs them: once a frame, no pointer down.
  for (int i = 0; i < 300 && !puzzle->piecesInMovement->empty(); ++i) {
    puzzle->ProcessPuzzle({-100, -100, 0}, false, false);
    world.Step();
  }
  EXPECT_TRUE(puzzle->piecesInMovement->empty());

  Fnv f;
  Transform& root = puzzle->transform();
  EXPECT_EQ(root.childCount(), 12);
  for (int i = 0; i < root.childCount(); ++i) {
    const PuzzleElement& cell = gen->puzzleGrid[static_cast<size_t>(i)];
    f.Int(cell.top), f.Int(cell.left), f.Int(cell.bottom), f.Int(cell.right);
    GameObject& piece = root.GetChild(i)->gameObject();
    const Texture& tex = *piece.GetComponent<SpriteRenderer>()->sprite->texture;
    f.Int(tex.width()), f.Int(tex.height());
    f.Bytes(tex.data(), static_cast<size_t>(tex.width()) * tex.height() * sizeof(Rgba8));
    Vector3 p = piece.transform().position();
    f.Real(p.x), f.Real(p.y), f.Real(p.z), f.Real(piece.transform().localRotation().z);
  }
  return f.h;
}

TEST(SeededCut, TheGamesCutAndScatterHashTheSameHereAndInTheBrowser) {
  const uint64_t first = CutAndScatter();
  EXPECT_EQ(CutAndScatter(), first) << "a second world cut or scattered differently";
  constexpr uint64_t kGolden = 0xa8bea57d7e50459cull;
  EXPECT_EQ(first, kGolden) << "hash 0x" << std::hex << first;
}

}  // namespace
