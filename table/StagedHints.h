// StagedHints: help without words for a child who has stopped placing pieces. The wait starts
// when play starts and again at every placement (a piece that comes home, however it came); the
// hints then come in stages, each adding to the one before:
//
//   1. after `wiggleAfter` seconds one loose piece (the one lying nearest its place) wiggles in
//      short bursts: "this one". In calm motion (shell/Comfort.h) it glows softly instead.
//   2. after `glowAfter` seconds its place on the board glows, in the piece's own shape.
//   3. after `handAfter` seconds a hand carries a faint copy of the piece halfway home, again and
//      again, showing the way without doing it; the wiggle stops (the hand now points).
//
// The times. Prompting with a delay is how young children are helped without taking the task
// from them: the helper waits a few seconds for the child's own try, then gives the least help
// that works, and more only if that fails (time delay and least-to-most prompting; Wolery, Ault
// and Doyle, "Teaching students with moderate to severe disabilities", 1992). Children's apps
// answer a child who has stopped with a short "time-out" suggestion (Sesame Workshop, "Best
// Practices: Designing Touch Tablet Experiences for Preschoolers", 2012), and about 10 s is the
// limit for keeping one's attention on a task that gives no feedback (Miller 1968; Card,
// Robertson and Mackinlay 1991). So the first prompt comes at 10 s, long enough for a
// two-year-old's slow look over up to 15 pieces, and each stronger one 8 s after the one before
// (18 s, 26 s): another such span of attention, and the hand is there well within half a minute.
//
// Nothing shows while a piece is held, during the hint button's own hint, or while paused (the
// wait runs on game time). The piece's wiggle moves its position only by a little and puts it
// back; a piece picked up mid-wiggle is simply the child's. The glow and the hand are sprites
// "HintGlow", "HintHalo", "HintHand" and "HintGhost"; each stage logs "Hint: wiggle", "Hint:
// glow" or "Hint: hand" with the piece's index once as it begins. The place glow and the halo
// breathe once in two seconds: far from flashing. Runs in LateUpdate on the puzzle screen.
#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/SpriteRenderer.h"
#include "platform/Texture.h"
#include "play/GameController.h"

namespace app {

class StagedHints : public engine::Component {
 public:
  engine::Ref<GameController> game;
  engine::TexturePtr hand;  // the pointing hand (none: the faint copy moves alone)
  float wiggleAfter = 10;
  float glowAfter = 18;
  float handAfter = 26;

  // 0 (waiting), 1, 2 or 3: the stage on the screen now.
  int stage() const { return shown_; }
  // The piece the hints point at, -1 while none.
  int piece() const { return piece_; }
  // Seconds of game time since the last placement (or the start).
  float waited() const { return waited_; }

  void LateUpdate() override;
  void OnDisable() override { Clear(); }
  // The piece back where it lay before the puzzle in progress is kept.
  void OnApplicationQuit() override { Hide(); }

 private:
  void Clear();
  void Hide();
  void Show(PuzzleController& p, int stage, float dt);
  int Choose(PuzzleController& p) const;
  engine::SpriteRenderer* Layer(engine::Ref<engine::SpriteRenderer>& slot, const char* name,
                                const engine::TexturePtr& texture, engine::Vector2 pivot, float pixelsPerUnit, int order);

  engine::Ref<PuzzleController> puzzle_;
  int placed_ = -1;  // pieces home at the last look
  int piece_ = -1;
  int shown_ = 0, logged_ = 0;
  float waited_ = 0, clock_ = 0;
  engine::Vector3 offset_{0, 0, 0};  // the wiggle's shift now applied to the piece
  engine::Ref<engine::SpriteRenderer> glow_, halo_, ghost_, hand_;
};

}  // namespace app
