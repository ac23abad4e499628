#include "table/LoosePieces.h"

#include <algorithm>

#include "table/TableLayout.h"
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

void LoosePieces::Redirect(PuzzleController& p, int i, Vector3 to, float time) {
  auto& gliding = *p.piecesInMovement;
  if (std::find(gliding.begin(), gliding.end(), i) != gliding.end()) {
    (*p.pieces)[i].StartMovement(to, false, time);
    return;
  }
  p.MovePiece(i, to, false, time);
  // MovePiece lists the piece as moved once more; it already is, and a second entry would
  // outlive its snap home (a snap removes one entry), so the puzzle could never be done.
  auto& list = *p.movedPieces;
  if (!list.empty() && list.back() == i && std::count(list.begin(), list.end(), i) > 1) list.pop_back();
}

void LoosePieces::Spread(PuzzleController& p) {
  std::vector<Vector2> slots = TraySlots(zones, cell, footprint);
  const int n = static_cast<int>(p.pieces->size());
  if (static_cast<int>(slots.size()) < n) {
    Log::Warning("the table has " + std::to_string(slots.size()) + " places for " + std::to_string(n) + " pieces");
    return;
  }
  std::vector<bool> taken(slots.size(), false);
  const std::vector<int> order = *p.movedPieces;  // a copy: redirecting may touch the list
  for (int i : order) {
    if (i < 0 || i >= n || !p.piecesInMovement) continue;
    Vector3 aim = (*p.pieces)[i].targetPosition;
    size_t best = slots.size();
    float bestD = 0;
    for (size_t k = 0; k < slots.size(); ++k) {
      if (taken[k]) continue;
      float d = (slots[k] - Vector2{aim.x, aim.y}).sqrMagnitude();
      if (best == slots.size() || d < bestD) best = k, bestD = d;
    }
    if (best == slots.size()) break;
    taken[best] = true;
    Redirect(p, i, {slots[best].x, slots[best].y, aim.z}, p.movementTime * 0.5f);
  }
}

void LoosePieces::LateUpdate() {
  GameController* g = game.get();
  PuzzleController* p = g && g->enabled() ? g->puzzle.get() : nullptr;
  if (!p || !p->pieces || !p->movedPieces) return;
  // A fresh scatter: every piece is on the moved list and none is held yet.
  if (p != spread_.get() && !zones.empty() && p->piecesInMovement && p->currentPiece < 0 &&
      static_cast<int>(p->movedPieces->size()) == static_cast<int>(p->pieces->size())) {
    spread_ = p;
    Spread(*p);
  }
  auto& pieces = *p->pieces;
  const std::vector<int> moved = *p->movedPieces;  // a copy: a rescue may touch the list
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
    Redirect(*p, i, to, glideTime);
  }
}

}  // namespace app
