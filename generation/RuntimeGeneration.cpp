/*
 * Starts a puzzle from the counts held here: the generator takes them, stored progress under that
 * name is dropped, and the picture is cut anew.
 */
#include "generation/RuntimeGeneration.h"

#include "generation/PuzzleGenerator_Runtime.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "play/GameController.h"
#include "play/PuzzleController.h"

using namespace engine;

void RuntimeGeneration::GeneratePuzzle() {
  PuzzleGenerator_Runtime* generator = puzzleGenerator.get();
  GameController* game = gameController.get();
  if (!generator || !game) {
    Log::Warning("Please assign puzzleGenerator and gameController to " + gameObject().name() + "RuntimeGenerator");
    return;
  }
  generator->rows = rows;
  generator->cols = cols;
  // Our own counts, unclamped: within 2..35 this is the name the new root will bear.
  if (generator->image) Prefs::DeleteKey(PuzzleGenerator_Runtime::PuzzleName(generator->image->name(), cols, rows));
  PuzzleController* puzzle = generator->CreatePuzzle();
  if (puzzle && placePuzzle) placePuzzle(*puzzle);
  game->puzzle = puzzle;
  // Enabled last, so the game controller already holds the new puzzle, placed and sized, when it
  // starts.
  game->set_enabled(true);
}
