// KeyPlay: the child's screens played from a keyboard, and the puzzle with one switch.
//
//   - Keyboard. The first arrow, Tab, Enter or Space shows a highlight, a thick yellow frame
//     edged in dark blue. Right, Down and Tab step it on, Left and Up back, through one ring:
//     while a puzzle is played its loose pieces first (rows from the top, left to right, each
//     where it lies or where its glide ends), then every button of the screen that a tap could
//     reach now (not covered, not the grown-ups' press-and-hold ones), in reading order. Enter or
//     Space sends a highlighted piece home as a guided placement (the highlight moves on to the
//     next loose piece) or clicks a highlighted button. Pointer play goes on beside it. While a
//     text field is up (the parent gate's year) the keys are its own and the button frame hides.
//   - One switch (`scanning`, the grown-ups' setting). While a puzzle is played the highlight
//     shows from the start and steps by itself from loose piece to loose piece every
//     `scanSeconds` of game time (the pause stops it); any key but Escape, or a tap anywhere off
//     the buttons, places the highlighted piece. The pointer then moves no piece
//     (GameController::pointerPlay), so a tap is only ever the switch.
//
// The two settings are read from the stored preferences every frame (names::prefs::
// SwitchScanning and ScanSeconds), so a change in the settings panel takes effect at once. A
// piece's frame is drawn in the world over the pieces, a button's on a canvas of its own over
// every other.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "play/GameController.h"

class KeyPlay : public engine::Component {
 public:
  engine::Ref<GameController> game;  // absent on screens without a puzzle: buttons only
  engine::Color frameColor{1.0f, 0.84f, 0.0f, 1.0f};
  engine::Color edgeColor{0.05f, 0.08f, 0.35f, 1.0f};
  // Shares of the framed thing's longer side (a piece's opaque part, a button's rectangle), so
  // the frame reads alike at every count and size.
  float frameWidth = 0.07f;
  float edgeWidth = 0.02f;
  float frameGap = 0.03f;  // between the framed thing and the frame

  // Settings, refreshed from the stored preferences every frame.
  bool scanning = false;
  float scanSeconds = 1.5f;

  // The highlighted piece (index into the puzzle's pieces), -1 while none shows.
  int highlighted() const { return shown_ && !button_ ? highlighted_ : -1; }
  // The highlighted button, while one shows.
  engine::ui::Button* highlightedButton() const { return shown_ ? button_.get() : nullptr; }

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  // The scan steps a grown-up can choose from, seconds.
  static const std::vector<float>& ScanChoices();
  // The stored settings (scanning off and 1.5 s when absent).
  static bool StoredScanning();
  static float StoredScanSeconds();
  // The buttons a key can reach now, in reading order.
  static std::vector<engine::ui::Button*> ReachableButtons();

 private:
  struct Stop {
    int piece = -1;
    engine::ui::Button* button = nullptr;
  };
  std::vector<Stop> Ring(PuzzleController* p) const;
  void StepPiece();
  void Place();
  void DrawPiece();
  void DrawButton();

  int highlighted_ = -1;
  engine::Ref<engine::ui::Button> button_;
  bool shown_ = false;
  float sinceStep_ = 0;
  engine::Ref<engine::GameObject> frame_;
  std::vector<engine::Ref<engine::SpriteRenderer>> bars_;  // four edges, then four frames
  engine::Ref<engine::GameObject> ring_;                   // the buttons' frame, on its canvas
  std::vector<engine::Ref<engine::ui::Image>> ringBars_;  // four edges, then four frames
};
