// MainAppManager: the app-state keeper that carries the player's choice from scene to scene.
//
// One per process. The first keeper created records itself and survives every scene load; a copy
// met when its scene is entered again destroys its own object in Awake and does nothing else.
// levelNumber (the chosen picture, 0 = first) and PiecesNumber (the slider step 1..5, 0 until the
// slider is first moved) are read and written directly by the picture buttons and the puzzle
// screen; they start from the settings below at every launch and are never stored.
//
// Instance() returns the recorded keeper or nullptr; it never searches for one. The record is
// cleared when the keeper is destroyed, so a reset engine starts without one.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

class MainAppManager : public engine::Component {
 public:
  int levelNumber = 0;
  int PiecesNumber = 0;

  static MainAppManager* Instance();

  int getLevel() const { return levelNumber; }
  void setLevel(int level) { levelNumber = level; }
  int getPieces() const { return PiecesNumber; }
  void setPieces(int pieces) { PiecesNumber = pieces; }

  void Awake() override;
  void OnDestroy() override;

 private:
  static engine::Ref<MainAppManager> _instance;
};
