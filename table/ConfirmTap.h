// ConfirmTap: a button that would throw away a puzzle in progress (home, next picture, restart)
// asks before it acts. While `inProgress` says a puzzle is under way, the first tap only asks:
// the rest of the screen dims and the button stands out above it, grown and pulsing (in calm
// motion, shell/Comfort.h, grown and still), so it reads
// as "this one?" without words. A second tap acts, but only after a pause: a tap sooner than
// `settle` after the one before (a double tap, a child drumming on the button) keeps it asking
// and starts the pause again. A tap on the dimmed screen, or `window` seconds without a tap,
// takes the question back. With no puzzle under way (before the start, after the win) one tap
// acts. A stray or repeated tap of a small hand therefore never loses the puzzle.
//
// Sits on the button's object; Tap() is what its onClick calls (see BindGuarded in GameScene).
// Real time, so a paused game does not keep a button asking forever.
#pragma once

#include <functional>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Transform.h"

namespace app {

class ConfirmTap : public engine::Component {
 public:
  std::function<bool()> inProgress;
  std::function<void()> action;
  float window = 3.0f;  // seconds the asking button waits for its answer, from the last tap
  float settle = 0.7f;  // a quicker tap after the one before only keeps the button asking

  // The button's click: asks, keeps asking, or acts.
  void Tap();
  bool armed() const { return askingUntil_ > 0; }
  // Whether the next tap (now) would not act.
  bool WillAsk() const;
  // Takes the question back (a tap beside the button).
  void Disarm();

  void Update() override;
  void OnDisable() override { Disarm(); }

 private:
  void Ask();
  float askingUntil_ = 0, lastTap_ = 0;
  engine::Color outline_;
  engine::Ref<engine::GameObject> dim_;
  engine::Ref<engine::GameObject> home_;  // the button's own parent while it stands out
};

}  // namespace app
