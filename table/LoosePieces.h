// LoosePieces: keeps the running puzzle's loose pieces where a small hand can use them.
//
//   - Spread. Once a puzzle has scattered, every piece is sent on from where the controller's
//     random scatter sent it to the nearest free slot of the table's zones (TraySlots: bodies a
//     footprint apart), so the pieces lie side by side rather than in piles. The zones are the
//     controller's own; only the place within them changes.
//   - Drawing order follows picking order. Loose pieces rest in one plane with one sorting
//     order, and a press lifts the one that entered the moved list first; each frame this gives
//     every loose piece an orderInPlane so that piece is drawn on top, the next one under it, and
//     so on (the held piece above them all). The pick rule itself is the puzzle controller's.
//   - Pieces in reach. A loose piece at rest that is not wholly inside `reach` (the band
//     between the top bar and the banner strip at the starting view, in world units) glides to
//     the nearest place inside it. This runs after the controller's own bottom-edge rescue and
//     catches what that leaves: a drop off the side, under the top bar or over the banner.
//
// It runs in LateUpdate, after the game controller has fed the pointer to the puzzle.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "play/GameController.h"

namespace app {

class LoosePieces : public engine::Component {
 public:
  engine::Ref<GameController> game;
  engine::Rect reach;            // world rectangle (x, y = bottom-left)
  float glideTime = 0.12f;       // smoothing time of the glide back into reach
  // The slots of the spread (TableLayout's zones, cell and footprint); no zones, no spread.
  std::vector<engine::Rect> zones;
  engine::Vector2 cell, footprint;

  void LateUpdate() override;

  // The world position that puts a piece with bounds `b` at `position` wholly inside `area`
  // (or centred on it, along an axis where the piece is larger).
  static engine::Vector3 IntoReach(engine::Vector3 position, const engine::Bounds& b, const engine::Rect& area);

 private:
  void Spread(PuzzleController& p);
  // Sends piece `i` to `to` (world), whether it is still gliding or at rest.
  void Redirect(PuzzleController& p, int i, engine::Vector3 to, float time);
  engine::Ref<PuzzleController> spread_;  // the puzzle already spread
};

}  // namespace app
