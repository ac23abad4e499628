// ChoosePuzzleFromList: starts one of several ready-made puzzles on the game controller (the
// gentle first puzzles for the youngest are made this way).
//
// When enabled: the game controller is `gameController`, or, with none assigned, the warning
// "There's no GameController assigned to ChoosePuzzle component" and the one on the same object.
// The controller is disabled; when `activePuzzle` is an index of `puzzles`, that entry's puzzle
// is cloned at `puzzlePosition` with no rotation and becomes the controller's puzzle, and its
// background, if the entry has one, is cloned at the origin and becomes the controller's
// background; any other index gives the warning "Saved puzzle number ifs out of Puzzles list in
// ChoosePuzzle component". Then the controller is enabled again, which starts the puzzle (with
// whatever puzzle it had when the index was out of range), and this component disables itself.
//
// The entries are templates: keep their objects inactive so only the clone shows. The clone is
// shown and prepared afresh (PuzzleController::Prepare), so its piece records are its own
// children, not the template's, and its outline is measured on visible pieces.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/SpriteRenderer.h"
#include "play/GameController.h"
#include "play/PuzzleController.h"

class ChoosePuzzleFromList : public engine::Component {
 public:
  struct Puzzles {
    engine::Ref<PuzzleController> puzzle;
    engine::Ref<engine::SpriteRenderer> background;  // optional
  };

  engine::Ref<GameController> gameController;
  int activePuzzle = 0;
  engine::Vector3 puzzlePosition{0, 0, 0};
  std::vector<Puzzles> puzzles;

  void OnEnable() override;
};
