// OnPuzzleStart: the puzzle screen around the puzzle, on the "GameManager" object of "GameScene".
//
// It shows the chosen picture as a preview, lets the player pick the piece count on a five-step
// slider in a slide-in menu, starts the cut (RuntimeGeneration::GeneratePuzzle), gives the game
// controller the picture's win tune and moves on to the next picture. The chosen picture and
// count live in the app-state keeper (MainAppManager): every way on from here (start again,
// closing the menu, next picture) stores them there and reloads "GameScene", whose new screen
// starts from them. The ad scheduler finds this component by its object's name and calls
// OnGenerate after an interstitial.
//
// Start, in order: posMenu = the menu's local x; numPuzzlePieces = keeper PiecesNumber; slider to
// 0, then OnSetPieces(numPuzzlePieces); hide puzzlebg; numPuzzleUsed = keeper levelNumber; log
// "numPuzzlePieces <n> <PiecesNumber>" and the picture's name; the generation entry gets cols and
// rows; bg shows the whole picture (pivot at its centre, 100 pixels per unit); the cutter gets the
// picture; ValueChangeCheck starts listening to the slider (only now, so setting it above calls
// nothing); the win tune "audio/<numPuzzleUsed + 1>" (or "audio/<tuneFor(numPuzzleUsed)>")
// becomes the game controller's musicWin (empty when there is no such clip).
//
// Slider position -> grid and label: 1 -> 2×2 "4 Pieces", 2 -> 2×3 "6 Pieces", 3 -> 3×3
// "9 Pieces", 4 -> 3×4 "12 Pieces", 5 -> 3×5 "15 Pieces" (cols × rows); then the larger counts,
// reached only when the scene gives the slider a range beyond 5 (the grown-ups' "bigger puzzles"):
// 6 -> 5×4 "20 Pieces", 7 -> 6×4 "24 Pieces", 8 -> 6×5 "30 Pieces", 9 -> 7×5 "35 Pieces",
// 10 -> 8×6 "48 Pieces". Any other value keeps the previous grid and label. A new count takes
// effect for the next cut, not for a puzzle already on screen.
//
// Every reference may be absent; the step that needs it is skipped. Without a keeper the screen
// starts on the first picture with the slider's lowest count; a picture index outside
// puzzleSprite skips the picture's steps with a warning instead of reading past the list.
#pragma once

#include <functional>
#include <vector>

#include "generation/PuzzleGenerator_Runtime.h"
#include "generation/RuntimeGeneration.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/SpriteRenderer.h"
#include "platform/Texture.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "play/GameController.h"

class OnPuzzleStart : public engine::Component {
 public:
  // Settings, set up with the scene.
  std::vector<engine::TexturePtr> puzzleSprite;  // the ordered pictures; index 0 is the first
  engine::Ref<engine::SpriteRenderer> bg;        // the preview of the chosen picture
  engine::Ref<engine::GameObject> puzzlebg;      // backdrop placed behind the puzzle at start
  engine::Ref<RuntimeGeneration> runGen;
  engine::Ref<PuzzleGenerator_Runtime> PuzRunGen;
  engine::Ref<GameController> PuzGameController;
  engine::Ref<engine::ui::Slider> mainSlider;    // positions 1 to 5 (or to StepCount) in whole steps
  engine::Ref<engine::ui::Text> NoPieces;        // "4 Pieces" ...
  engine::Ref<engine::GameObject> sliderMenu;    // the slide-in menu holding the slider
  engine::Ref<engine::GameObject> refMenu;       // its local x is the menu's open position
  engine::Ref<engine::GameObject> arrowbtn;      // mirrored while the menu is open

  // The win tune's number for a picture (counted from 0); empty: the picture's own, n + 1. The
  // puzzle screen's builder gives a grown-up's photo, which has no tune of its own, a shipped one.
  std::function<int(int picture)> tuneFor;

  // State.
  int numPuzzleUsed = 0;
  int numPuzzlePieces = 0;
  int cols = 2;
  int rows = 2;
  bool showSlideMenu = false;
  float posMenu = 0;  // the menu's closed local x

  void Start() override;

  void OnGeneratorPuzzleStart();  // the start button
  void OnShowSlideMenu();         // the arrow button
  void OnResetPlay();             // the reset button; also when the menu closes
  void OnGenerate();              // the next-picture button; also the ad scheduler
  void OnSetPieces(int numPieces);

  // The piece-count table: slider position 1..StepCount() -> grid and label; nullptr for other
  // positions. The first kFirstSteps are the counts a child always has.
  struct PieceStep {
    int cols, rows;
    const char* label;
  };
  static constexpr int kFirstSteps = 5;
  static int StepCount();
  static const PieceStep* StepFor(int position);
  void ValueChangeCheck();        // runs whenever the slider's value changes

 private:
  engine::Texture* CurrentPicture() const;
  void Reload();
};
