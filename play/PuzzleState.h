// PuzzleState: what one frame of PuzzleController::ProcessPuzzle did.
#pragma once

#include <cstdint>

enum class PuzzleState : int32_t {
  None = 0,             // nothing noteworthy (a held piece kept moving)
  DragPiece = 1,        // a piece was picked up this frame
  ReturnPiece = 2,      // the held piece was released and counts as placed
  DropPiece = 3,        // the held piece was released away from its place
  RotatePiece = 4,      // the held piece was rotated this frame
  PuzzleAssembled = 5,  // every piece is placed and nothing is gliding
  LiftPiece = 6,        // a tap lifted the piece (tap-to-place); it rests until the next tap
};
