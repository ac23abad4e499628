// LoosePieces: keeps the running puzzle's loose pieces where a small hand can use them.
//
//   - Where pieces land. Attach turns on the controller's tap-to-place and hands a puzzle the
//     table's say through the controller's hooks, before it scatters:
//       - a scatter sends each piece from where the controller's random scatter would put it to
//         the nearest free slot of the table's zones (TraySlots: bodies a footprint apart), so
//         the pieces lie side by side rather than in piles. The zones are the controller's own;
//         only the place within them changes.
//       - a piece dropped not wholly inside `reach` (the band between the top bar and the
//         banner strip at the starting view, in world units) glides to the nearest place inside
//         it: a drop off the side, under the top bar or over the banner. This follows the
//         controller's own bottom-edge rescue.
//   - Drawing order follows picking order. Loose pieces rest in one plane with one sorting
//     order, and a press lifts the one that entered the moved list first; each frame this gives
//     every loose piece an orderInPlane so that piece is drawn on top, the next one under it, and
//     so on (the held piece above them all). The pick rule itself is the puzzle controller's.
//     This runs in LateUpdate, after the game controller has fed the pointer to the puzzle.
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

  // Sets `puzzle`'s scatter and drop hooks to this table's (they do nothing once it is gone).
  void Attach(PuzzleController& puzzle);

  void LateUpdate() override;
  // A puzzle laid out again after its scatter (one that came back as it was left): with
  // `respread` (it was left on a screen of another shape) its loose pieces go from where they
  // lie to the nearest free slots of this table, as a scatter's do; else they stay.
  void LaidOut(PuzzleController& p, bool respread);

  // The world position that puts a piece with bounds `b` at `position` wholly inside `area`
  // (or centred on it, along an axis where the piece is larger).
  static engine::Vector3 IntoReach(engine::Vector3 position, const engine::Bounds& b, const engine::Rect& area);

  // The spread: for the random places of a scatter (one per piece, in piece order), each piece in
  // turn to the free slot nearest its random place; the random places when the slots are too few.
  std::vector<engine::Vector3> Spread(const std::vector<engine::Vector3>& random) const;
};

}  // namespace app
