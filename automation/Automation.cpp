#include "automation/Automation.h"

#include <algorithm>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/SpriteRenderer.h"
#include "platform/ui/EventRouter.h"
#include "platform/ui/Text.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/UIRect.h"
#include "play/GameController.h"

using namespace engine;

namespace app::automation {

namespace {

std::string LastPart(const std::string& name) {
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

PuzzleController* RunningPuzzle() {
  auto* game = GameObject::FindObjectOfType<GameController>();
  if (!game || !game->enabled()) return nullptr;
  return game->puzzle.get();
}

// Active objects whose name is the last part of `name` and whose path contains `name`.
std::vector<GameObject*> Named(const std::string& name) {
  std::vector<GameObject*> out;
  std::string want = LastPart(name);
  for (GameObject* go : AllGameObjects()) {
    if (go->markedForDestruction() || go->name() != want || !go->activeInHierarchy()) continue;
    if (name.find('/') != std::string::npos && ui::PathOf(*go).find(name) == std::string::npos) continue;
    out.push_back(go);
  }
  return out;
}

bool OnScreen(Vector2 p) { return p.x >= 0 && p.y >= 0 && p.x < Screen::width() && p.y < Screen::height(); }

}  // namespace

std::optional<Vector2> WhereIs(const std::string& name) {
  for (GameObject* go : Named(name)) {
    auto* rect = go->GetComponent<ui::UIRect>();
    if (!rect) continue;
    Vector2 c = rect->ScreenRect().center();
    if (OnScreen(c)) return c;
  }
  // A world object (a sticker): the centre of its sprite through the main camera.
  Camera* cam = Camera::main();
  for (GameObject* go : Named(name)) {
    auto* r = go->GetComponent<SpriteRenderer>();
    if (!r || !cam || go->GetComponent<ui::UIRect>()) continue;
    Vector3 s = cam->WorldToScreenPoint(r->bounds().center);
    if (OnScreen({s.x, s.y})) return Vector2{s.x, s.y};
  }
  return std::nullopt;
}

std::optional<float> HoldSecondsOf(const std::string& name) {
  auto at = WhereIs(name);
  if (!at) return std::nullopt;
  auto* hold = dynamic_cast<ui::HoldButton*>(ui::ControlAt(*at));
  // A frame more than the hold: the click comes in the frame the time is reached.
  return hold ? hold->holdSeconds + 0.1f : 0.0f;
}

bool IsActive(const std::string& name) { return !Named(name).empty(); }

std::optional<std::string> TextOf(const std::string& name) {
  for (GameObject* go : Named(name))
    if (auto* t = go->GetComponent<ui::Text>()) return t->text();
  return std::nullopt;
}

std::vector<LoosePiece> LoosePieces() {
  std::vector<LoosePiece> out;
  PuzzleController* puzzle = RunningPuzzle();
  Camera* cam = Camera::main();
  if (!puzzle || !cam || !puzzle->pieces || !puzzle->movedPieces) return out;
  const auto& pieces = *puzzle->pieces;
  auto gliding = [&](int index) {
    const auto& moving = puzzle->piecesInMovement;
    return moving && std::find(moving->begin(), moving->end(), index) != moving->end();
  };
  for (int index : *puzzle->movedPieces) {
    if (index < 0 || index >= static_cast<int>(pieces.size())) continue;
    // A piece still on its way moves on after the answer; it is listed once it rests.
    if (gliding(index)) continue;
    const PuzzlePiece& piece = pieces[index];
    SpriteRenderer* r = piece.renderer.get();
    Transform* t = piece.transform();
    if (!r || !t) continue;
    Bounds b = r->bounds();
    // Try points across the piece: the centre first, then a grid, avoiding UI controls (a press
    // there would also press the control) and the screen's edges.
    std::optional<Vector2> grab;
    for (int k = 0; k < 25 && !grab; ++k) {
      float fx = k == 0 ? 0.5f : 0.1f + 0.2f * ((k - 1) % 5), fy = k == 0 ? 0.5f : 0.1f + 0.2f * ((k - 1) / 5);
      Vector3 w{b.min().x + b.size().x * fx, b.min().y + b.size().y * fy, t->position().z};
      Vector3 s = cam->WorldToScreenPoint(w);
      Vector2 p{std::round(s.x), std::round(s.y)};
      Vector3 back = cam->ScreenToWorldPoint({p.x, p.y, 0});
      if (!OnScreen(p) || ui::RaycastUI(p) || !b.Contains({back.x, back.y, b.center.z})) continue;
      grab = p;
    }
    if (!grab) continue;
    Vector3 home = puzzle->transform().TransformPoint(piece.startPosition);
    Vector3 offset = home - t->position();
    Vector3 grabWorld = cam->ScreenToWorldPoint({grab->x, grab->y, 0});
    Vector3 dropScreen = cam->WorldToScreenPoint(grabWorld + offset);
    out.push_back({index, *grab, {dropScreen.x, dropScreen.y}});
  }
  return out;
}

bool PuzzleSolved() {
  PuzzleController* p = RunningPuzzle();
  return p && p->IsAssembled();
}

bool WinTunePlaying() {
  auto* game = GameObject::FindObjectOfType<GameController>();
  AudioSource* player = game ? game->musicPlayer.get() : nullptr;
  return player && game->musicWin && player->clip == game->musicWin && player->isPlaying();
}

int PieceCount() {
  PuzzleController* p = RunningPuzzle();
  return p && p->pieces ? static_cast<int>(p->pieces->size()) : 0;
}

}  // namespace app::automation
