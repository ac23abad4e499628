// RuntimeGeneration: the entry the puzzle screen calls when the player starts a puzzle.
//
// GeneratePuzzle():
//   1. without `puzzleGenerator` or `gameController` it logs
//      "Please assign puzzleGenerator and gameController to <object name>RuntimeGenerator"
//      and does nothing else;
//   2. copies `rows` and `cols` into the generator;
//   3. deletes the stored progress "Puzzle_<picture>_<cols>x<rows>" formed with these counts as
//      they are (before the generator clamps them), so an earlier game of the same picture and
//      size is not resumed; only that key goes, not the keys that merely begin with it. With
//      no picture set there is no such progress, and the cut below reports the missing picture;
//   4. hands the generator's CreatePuzzle() result to the game controller (a failed cut hands
//      over what the generator held before, possibly nothing), after `placePuzzle` (when set)
//      has placed and sized the new puzzle object and set its scatter settings: the screen's
//      say in where the board lies, before the game controller scatters the pieces;
//   5. enables the game controller, which starts the puzzle.
// Main thread only.
#pragma once

#include <functional>

#include "platform/Component.h"
#include "platform/Object.h"

class PuzzleGenerator_Runtime;
class GameController;
class PuzzleController;

class RuntimeGeneration : public engine::Component {
 public:
  engine::Ref<PuzzleGenerator_Runtime> puzzleGenerator;
  engine::Ref<GameController> gameController;
  int rows = 0;
  int cols = 0;
  std::function<void(PuzzleController&)> placePuzzle;

  void GeneratePuzzle();
};
