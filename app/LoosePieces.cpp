#include "app/LoosePieces.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/SpriteRenderer.h"

using namespace engine;

namespace app {

namespace {
float Shift(float lo, float hi, float areaLo, float areaHi) {
  if (hi - lo > areaHi - areaLo) return (areaLo + areaHi) / 2 - (lo + hi) / 2;
  if (lo < areaLo) return areaLo - lo;
  if (hi > areaHi) return areaHi - hi;
  return 0;
}
}  // namespace

Vector3 LoosePieces::IntoReach(Vector3 position, const Bounds& b, const Rect& area) {
  return {position.x + Shift(b.min().x, b.max().x, area.x, area.xMax()),
          position.y + Shift(b.min().y, b.max().y, area.y, area.yMax()), position.z};
}

void LoosePieces::LateUpdate() {
  GameController* g = game.get();
  PuzzleController* p = g && g->enabled() ? g->puzzle.get() : nullptr;
  if (!p || !p->pieces || !p->movedPieces) return;
  auto& pieces = *p->pieces;
  const auto& moved = *p->movedPieces;
  const int n = static_cast<int>(pieces.size());
  auto gliding = [&](int i) {
    return p->piecesInMovement && std::find(p->piecesInMovement->begin(), p->piecesInMovement->end(), i) !=
                                      p->piecesInMovement->end();
  };
  // The first entry of the moved list is picked first, so it is drawn last. A piece's first
  // entry is the one that counts (the list may hold it twice).
  std::vector<bool> seen(static_cast<size_t>(n), false);
  int rank = n;
  for (int i : moved) {
    if (i < 0 || i >= n || seen[static_cast<size_t>(i)]) continue;
    seen[static_cast<size_t>(i)] = true;
    if (SpriteRenderer* r = pieces[i].renderer.get()) r->orderInPlane = i == p->currentPiece ? 2 * n + 1 : rank;
    --rank;
  }
  if (g->gameFinished || reach.width <= 0) return;
  std::vector<int> rescue;
  for (int i : moved) {
    if (i < 0 || i >= n || i == p->currentPiece || gliding(i)) continue;
    if (std::find(rescue.begin(), rescue.end(), i) != rescue.end()) continue;
    SpriteRenderer* r = pieces[i].renderer.get();
    Transform* t = pieces[i].transform();
    if (!r || !t) continue;
    Vector3 at = t->position();
    Vector3 to = IntoReach(at, r->bounds(), reach);
    if ((to - at).sqrMagnitude() < 1e-6f) continue;
    rescue.push_back(i);
    Log::Info("piece " + std::to_string(i) + " glides back into reach");
    p->MovePiece(i, to, false, glideTime);
    // MovePiece lists the piece as moved once more; it already is, and a second entry would
    // outlive its snap home (a snap removes one entry), so the puzzle could never be done.
    auto& list = *p->movedPieces;
    if (!list.empty() && list.back() == i && std::count(list.begin(), list.end(), i) > 1) list.pop_back();
  }
}

}  // namespace app
