#include "play/GuidedPlacement.h"

#include <algorithm>
#include <cmath>

#include "platform/Transform.h"

namespace play {

namespace {
bool Has(const std::optional<std::vector<int>>& list, int id) {
  return list && std::find(list->begin(), list->end(), id) != list->end();
}
}  // namespace

bool GuideHome(PuzzleController& puzzle, int id) {
  if (!puzzle.pieces || id < 0 || id >= static_cast<int>(puzzle.pieces->size())) return false;
  if (!Has(puzzle.movedPieces, id) || id == puzzle.currentPiece) return false;
  puzzle.guidedPiece = id;
  return true;
}

std::vector<int> LoosePiecesInOrder(const PuzzleController& puzzle) {
  std::vector<int> out;
  if (!puzzle.pieces || !puzzle.movedPieces) return out;
  const int n = static_cast<int>(puzzle.pieces->size());
  for (int id : *puzzle.movedPieces)
    if (id >= 0 && id < n && id != puzzle.currentPiece && id != puzzle.guidedPiece &&
        (*puzzle.pieces)[id].transform() && std::find(out.begin(), out.end(), id) == out.end())
      out.push_back(id);
  // Where each lies, or will lie once its glide (a scatter, a drop) ends: the order stays put
  // while the pieces settle.
  auto place = [&](int id) {
    const PuzzlePiece& piece = (*puzzle.pieces)[id];
    if (Has(puzzle.piecesInMovement, id))
      return piece.useLocalSpace ? puzzle.transform().TransformPoint(piece.targetPosition) : piece.targetPosition;
    return piece.transform()->position();
  };
  // Rows a third of the largest piece tall, so pieces side by side in a tray read as one row.
  float row = std::max(0.01f, std::max(puzzle.maxPieceSize.x, puzzle.maxPieceSize.y) / 3);
  auto key = [&](int id) {
    engine::Vector3 p = place(id);
    return std::pair<float, float>{-std::round(p.y / row), p.x};
  };
  std::sort(out.begin(), out.end(), [&](int a, int b) { return key(a) < key(b); });
  return out;
}

}  // namespace play
