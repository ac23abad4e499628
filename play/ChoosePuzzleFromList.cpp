#include "play/ChoosePuzzleFromList.h"

#include "platform/GameObject.h"
#include "platform/Log.h"

using namespace engine;

void ChoosePuzzleFromList::OnEnable() {
  if (!gameController) {
    Log::Warning("There's no GameController assigned to ChoosePuzzle component");
    gameController = GetComponent<GameController>();
  }
  GameController* game = gameController.get();
  if (game) game->set_enabled(false);

  // A negative index is as far out of the list as one past its end.
  if (activePuzzle >= 0 && activePuzzle < static_cast<int>(puzzles.size())) {
    const Puzzles& entry = puzzles[static_cast<size_t>(activePuzzle)];
    if (PuzzleController* original = entry.puzzle.get()) {
      GameObject* clone = GameObject::Instantiate(original->gameObject());
      clone->transform().set_position(puzzlePosition);
      clone->transform().set_rotation(Quaternion{});
      // Shown before it is measured: a hidden piece has no extent (the templates stay hidden).
      clone->SetActive(true);
      if (auto* controller = clone->GetComponent<PuzzleController>()) {
        controller->Prepare();
        if (game) game->puzzle = controller;
      }
    }
    if (SpriteRenderer* bg = entry.background.get()) {
      GameObject* clone = GameObject::Instantiate(bg->gameObject());
      clone->transform().set_position({0, 0, 0});
      clone->transform().set_rotation(Quaternion{});
      clone->SetActive(true);
      if (game) game->background = clone->GetComponent<SpriteRenderer>();
    }
  } else {
    Log::Warning("Saved puzzle number ifs out of Puzzles list in ChoosePuzzle component");
  }

  if (game) game->set_enabled(true);
  set_enabled(false);
}
