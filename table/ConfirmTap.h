// ConfirmTap: a button that would throw away a puzzle in progress (home, next picture, restart)
// asks before it acts. While `inProgress` says a puzzle is under way, the first tap only arms
// the button: it grows, wobbles and glows for `window` seconds; a second tap within that time
// runs `action`. With no puzzle under way (before the start, after the win) one tap acts. A
// stray tap of a small hand therefore never loses the puzzle, and nothing needs reading.
//
// Sits on the button's object; Arm() and Tap() are what its onClick calls (see Bind in
// GameScene). Real time, so a paused game does not keep a button armed forever.
#pragma once

#include <functional>

#include "platform/Component.h"
#include "platform/Math.h"

namespace app {

class ConfirmTap : public engine::Component {
 public:
  std::function<bool()> inProgress;
  std::function<void()> action;
  float window = 3.0f;  // seconds the armed button waits for its second tap

  // The button's click: arms it, or acts.
  void Tap();
  bool armed() const { return armedUntil_ > 0; }
  // Whether the next tap would only ask.
  bool WillAsk() const { return !armed() && inProgress && inProgress(); }

  void Update() override;

 private:
  void Disarm();
  float armedUntil_ = 0;
  engine::Color outline_;
};

}  // namespace app
