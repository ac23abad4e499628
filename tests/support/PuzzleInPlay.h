// PuzzleInPlay: the real game booted to the menu and a puzzle started through its buttons, with
// the moves a child makes on it: a piece carried home through the pointer, the rest solved.
#pragma once

#include <string>

#include "app/Game.h"
#include "automation/Automation.h"
#include "catalogue/Names.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/headless/World.h"
#include "play/GameController.h"

namespace test {

// Picture 1 at its first count, scattered and ready; nullptr when it did not start.
inline GameController* StartPuzzle(engine::World& world) {
  engine::Prefs::SetInt(names::prefs::GuideSeen, 1);  // past the first-launch guide
  app::Boot({"", app::kMenuScene});
  world.Step();
  world.Tap(*app::automation::WhereIs("Picture 1"));
  world.Step(2);
  world.Tap(*app::automation::WhereIs("Start"));
  for (int i = 0; i < 300 && app::automation::LoosePieces().empty(); ++i) world.Step();
  auto* game = engine::GameObject::FindObjectOfType<GameController>();
  return game && game->puzzle && !app::automation::LoosePieces().empty() ? game : nullptr;
}

// The next loose piece carried home and let go there; false when none is loose.
inline bool PlaceOne(engine::World& world) {
  auto loose = app::automation::LoosePieces();
  if (loose.empty()) return false;
  world.MouseDown(loose.front().grab);
  world.Step();
  world.MouseMove(loose.front().drop);
  world.Step();
  world.MouseUp(loose.front().drop);
  world.Step();
  return true;
}

// Every piece home, until the win shows.
inline bool SolveToWin(engine::World& world, GameController& game) {
  for (int guard = 0; guard < 200 && !game.gameFinished; ++guard)
    if (!PlaceOne(world)) world.Step();
  return game.gameFinished;
}

}  // namespace test
