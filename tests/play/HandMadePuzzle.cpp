#include "HandMadePuzzle.h"

#include <cmath>

#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/Transform.h"

using namespace engine;

namespace handmade {

namespace {
TexturePtr SolidTexture(int w, int h, Color c, const std::string& name) {
  TexturePtr t = MakeTexture(w, h, name);
  t->SetPixels(std::vector<Color>(static_cast<size_t>(w) * h, c));
  t->Apply();
  return t;
}

Color TileColour(int i) {
  static const Color palette[] = {{0.95f, 0.3f, 0.3f}, {0.3f, 0.8f, 0.3f}, {0.3f, 0.4f, 0.95f}, {0.95f, 0.85f, 0.2f},
                                  {0.8f, 0.3f, 0.9f},  {0.2f, 0.85f, 0.85f}, {0.95f, 0.6f, 0.2f}, {0.5f, 0.5f, 0.5f}};
  return palette[i % 8];
}
}  // namespace

GameObject* BuildHandMadePuzzle(const std::string& picture, int cols, int rows, Vector2 cell, bool shadows) {
  int w = static_cast<int>(std::lround(cell.x * kPixelsPerUnit));
  int h = static_cast<int>(std::lround(cell.y * kPixelsPerUnit));
  std::vector<SpritePtr> sprites;
  for (int i = 0; i < cols * rows; ++i) {
    SpritePtr s = Sprite::Create(SolidTexture(w, h, TileColour(i), "piece_" + std::to_string(i)),
                                 Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), {0, 1}, kPixelsPerUnit);
    s->name = "piece_" + std::to_string(i);
    sprites.push_back(s);
  }
  GameObject* root = GameObject::Create("Puzzle_" + picture + "_" + std::to_string(cols) + "x" + std::to_string(rows));
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols; ++x) {
      GameObject* piece = GameObject::Create("piece_" + std::to_string(x) + "x" + std::to_string(y));
      piece->AddComponent<SpriteRenderer>()->sprite = sprites[static_cast<size_t>(cols * y + x)];
      piece->transform().SetParent(&root->transform());
      piece->transform().set_position({cell.x * x, -cell.y * y, 0});
      if (shadows) {
        GameObject* shadow = GameObject::Create(piece->name() + "_Shadow");
        auto* r = shadow->AddComponent<SpriteRenderer>();
        r->sprite = sprites[static_cast<size_t>(cols * y + x)];
        r->color = Color(0, 0, 0, 0.5f);
        r->sortingOrder = -1;
        shadow->transform().SetParent(&piece->transform());
        shadow->transform().set_localPosition({0.1f, -0.1f, 0});
      }
    }
  }
  return root;
}

PuzzleController* MakeHandMadePuzzle(const std::string& picture, int cols, int rows, Vector2 cell, bool shadows) {
  GameObject* root = BuildHandMadePuzzle(picture, cols, rows, cell, shadows);
  auto* puzzle = root->AddComponent<PuzzleController>();
  puzzle->Prepare();
  return puzzle;
}

SpriteRenderer* MakePicture(const std::string& name, Vector2 size, Vector2 pivot) {
  int w = static_cast<int>(std::lround(size.x * kPixelsPerUnit));
  int h = static_cast<int>(std::lround(size.y * kPixelsPerUnit));
  GameObject* go = GameObject::Create(name);
  auto* r = go->AddComponent<SpriteRenderer>();
  r->sprite = Sprite::Create(SolidTexture(w, h, Color(0.9f, 0.9f, 0.8f), name),
                             Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), pivot, kPixelsPerUnit);
  return r;
}

Camera* MakeMainCamera(Vector3 position, float size) {
  GameObject* go = GameObject::Create("Main Camera");
  auto* cam = go->AddComponent<Camera>();
  cam->orthographicSize = size;
  go->transform().set_position(position);
  return cam;
}

Vector2 ScreenPoint(Vector3 world) {
  Vector3 s = Camera::main()->WorldToScreenPoint(world);
  return {std::round(s.x), std::round(s.y)};
}

Vector3 PiecePosition(const PuzzleController& puzzle, int id) { return (*puzzle.pieces)[id].transform()->position(); }

Vector3 PieceCentre(const PuzzleController& puzzle, int id) {
  return (*puzzle.pieces)[id].renderer->bounds().center;
}

Vector3 HomePosition(const PuzzleController& puzzle, int id) {
  return puzzle.transform().TransformPoint((*puzzle.pieces)[id].startPosition);
}

AudioClipPtr MakeClip(const std::string& name, float level, int frames) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRate = 48000;
  clip->channels = 1;
  clip->samples.assign(static_cast<size_t>(frames), level);
  return clip;
}

}  // namespace handmade
