// KeyPlay: the puzzle played from a keyboard or with one switch.
//
//   - Keyboard. The first arrow, Tab, Enter or Space shows a highlight, a thick yellow frame
//     edged in dark blue, around a loose piece; Right, Down and Tab step it to the next loose
//     piece, Left and Up to the one before (rows from the top, left
//     to right), and Enter or Space sends it home as a guided placement. The highlight then moves
//     to the next loose piece. Pointer play goes on beside it.
//   - One switch (`scanning`, the grown-ups' setting). The highlight shows from the start and
//     steps by itself every `scanSeconds` of game time (the pause stops it); any key but Escape,
//     or a tap anywhere off the buttons, places the highlighted piece. The pointer then moves no
//     piece (GameController::pointerPlay), so a tap is only ever the switch.
//
// The two settings are read from the stored preferences every frame (names::prefs::
// SwitchScanning and ScanSeconds), so a change in the settings panel takes effect at once.
// Runs while the game controller plays (a puzzle, not paused, not finished); the highlight hides
// otherwise.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/SpriteRenderer.h"
#include "play/GameController.h"

class KeyPlay : public engine::Component {
 public:
  engine::Ref<GameController> game;
  engine::Color frameColor{1.0f, 0.84f, 0.0f, 1.0f};
  engine::Color edgeColor{0.05f, 0.08f, 0.35f, 1.0f};
  // Shares of the highlighted piece's longer side (its opaque part), so the frame reads alike at
  // every count and size.
  float frameWidth = 0.07f;
  float edgeWidth = 0.02f;
  float frameGap = 0.03f;     // between the piece's outline box and the frame

  // Settings, refreshed from the stored preferences every frame.
  bool scanning = false;
  float scanSeconds = 1.5f;

  // The highlighted piece (index into the puzzle's pieces), -1 while none shows.
  int highlighted() const { return shown_ ? highlighted_ : -1; }

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  // The scan steps a grown-up can choose from, seconds.
  static const std::vector<float>& ScanChoices();
  // The stored settings (scanning off and 1.5 s when absent).
  static bool StoredScanning();
  static float StoredScanSeconds();

 private:
  void Step(int by);
  void Place();
  void Draw();

  int highlighted_ = -1;
  bool shown_ = false;
  float sinceStep_ = 0;
  engine::Ref<engine::GameObject> frame_;
  std::vector<engine::Ref<engine::SpriteRenderer>> bars_;  // four edges, then four frames
  struct Box {
    bool measured = false, found = false;
    engine::Vector2 min, max;  // the opaque part of the piece's sprite, local
  };
  std::vector<Box> opaque_;  // per piece, measured when first highlighted
};
