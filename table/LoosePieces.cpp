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

std::vector<Vector3> LoosePieces::Spread(const std::vector<Vector3>& random) const {
  if (zones.empty()) return random;
  std::vector<Vector2> slots = TraySlots(zones, cell, footprint);
  if (slots.size() < random.size()) {
    Log::Warning("the table has " + std::to_string(slots.size()) + " places for " + std::to_string(random.size()) +
                 " pieces");
    return random;
  }
  std::vector<Vector3> places = random;
  std::vector<bool> taken(slots.size(), false);
  for (Vector3& aim : places) {
    size_t best = slots.size();
    float bestD = 0;
    for (size_t k = 0; k < slots.size(); ++k) {
      if (taken[k]) continue;
      float d = (slots[k] - Vector2{aim.x, aim.y}).sqrMagnitude();
      if (best == slots.size() || d < bestD) best = k, bestD = d;
    }
    taken[best] = true;
    aim = {slots[best].x, slots[best].y, aim.z};
  }
  return places;
}

void LoosePieces::Attach(PuzzleController& puzzle) {
  puzzle.tapToPlace = true;
  puzzle.scatterPlaces = [self = Ref<LoosePieces>(this)](const std::vector<Vector3>& random) {
    return self ? self->Spread(random) : random;
  };
  puzzle.dropPlace = [self = Ref<LoosePieces>(this), p = Ref<PuzzleController>(&puzzle)](int id, Vector3 at) {
    if (!self || !p || !p->pieces || id < 0 || id >= static_cast<int>(p->pieces->size()) || self->reach.width <= 0)
      return at;
    const SpriteRenderer* r = (*p->pieces)[static_cast<size_t>(id)].renderer.get();
    if (!r) return at;
    Vector3 to = IntoReach(at, r->bounds(), self->reach);
    if ((to - at).sqrMagnitude() < 1e-6f) return at;
    Log::Info("piece " + std::to_string(id) + " glides back into reach");
    return to;
  };
  puzzle.dropGlideTime = glideTime;
}

void LoosePieces::LaidOut(PuzzleController& p, bool respread) {
  if (!respread || zones.empty() || !p.pieces || !p.movedPieces || !p.piecesInMovement) return;
  // The loose pieces in picking order (a piece's first entry counts), from where they lie.
  const int n = static_cast<int>(p.pieces->size());
  std::vector<int> order;
  std::vector<Vector3> at;
  for (int i : *p.movedPieces) {
    if (i < 0 || i >= n || std::find(order.begin(), order.end(), i) != order.end()) continue;
    order.push_back(i);
    at.push_back((*p.pieces)[static_cast<size_t>(i)].targetPosition);
  }
  const std::vector<Vector3> places = Spread(at);
  for (size_t k = 0; k < order.size(); ++k) {
    (*p.pieces)[static_cast<size_t>(order[k])].StartMovement(places[k], false, p.movementTime * 0.5f);
    auto& gliding = *p.piecesInMovement;
    if (std::find(gliding.begin(), gliding.end(), order[k]) == gliding.end()) gliding.push_back(order[k]);
  }
}

void LoosePieces::LateUpdate() {
  GameController* g = game.get();
  PuzzleController* p = g && g->enabled() ? g->puzzle.get() : nullptr;
  if (!p || !p->pieces || !p->movedPieces) return;
  auto& pieces = *p->pieces;
  const int n = static_cast<int>(pieces.size());
  // The first entry of the moved list is picked first, so it is drawn last. A piece's first
  // entry is the one that counts (the list may hold it twice).
  std::vector<bool> seen(static_cast<size_t>(n), false);
  int rank = n;
  for (int i : *p->movedPieces) {
    if (i < 0 || i >= n || seen[static_cast<size_t>(i)]) continue;
    seen[static_cast<size_t>(i)] = true;
    if (SpriteRenderer* r = pieces[i].renderer.get()) r->orderInPlane = i == p->currentPiece || i == p->liftedPiece ? 2 * n + 1 : rank;
    --rank;
  }
}

}  // namespace app
