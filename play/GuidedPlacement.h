// GuidedPlacement: sends one loose piece gliding home, as though the child had let it go on its
// place: the puzzle reports ReturnPiece for that frame (the game controller plays the snap
// sound), the piece glides home over the puzzle's `guideGlideTime` and takes its home look on
// arrival (the table's pulse and stars follow from that), and it counts as placed.
//
// Tap-to-place uses it for a tap on a lifted piece's place; keyboard and one-switch play use it
// for the highlighted piece. The request is carried out at the start of the puzzle's next frame
// (ProcessPuzzle), inside the frame loop like every other placement.
#pragma once

#include <vector>

#include "play/PuzzleController.h"

namespace play {

// Asks `puzzle` to send piece `id` home on its next frame. False (and nothing asked) when `id`
// is not a loose piece or is held by the pointer.
bool GuideHome(PuzzleController& puzzle, int id);

// The loose pieces (not held), in the order a highlight steps through them: by rows of the
// screen, top first, then left to right, each where it lies or where its glide ends.
std::vector<int> LoosePiecesInOrder(const PuzzleController& puzzle);

}  // namespace play
