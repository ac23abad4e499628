// FrameLoop: the one frame loop of every backend; what each frame does, in which order, is written
// in Backend.h, and the backend supplies its platform's steps.
//
//   FrameLoop loop(backend, afterFrame);
//   Pacing::Self:    loop.Run();                // frames until TakeInput says the app closes
//   Pacing::Display: loop.Tick();               // from the display's frame callback,
//                    loop.Tick(true);           // from the rest's timer;
//                    loop.Wake();               // on any input, then ask for a display frame
//   Pacing::Stepped: loop.Step(1.0 / 30);       // one frame with that step
//
// Main thread only.
#pragma once

#include <functional>

#include "platform/Backend.h"
#include "platform/RestPacer.h"

namespace engine {

class FrameLoop {
 public:
  // `afterFrame` runs after every Runtime::Frame, before drawing (test hooks, measurements).
  explicit FrameLoop(Backend& backend, std::function<void()> afterFrame = {});

  // One frame at Now() and the next asked for; false once TakeInput ended the loop.
  bool Tick(bool onTimer = false);
  // Ticks until the loop ends.
  void Run();
  // One frame with the given step, paced by the caller.
  void Step(double step);
  // Input arrived: a resting loop runs on the display's frames again, and the quiet time starts over.
  void Wake();
  // The next frame's step starts from it, not from the last frame (the page was away).
  void ForgetLastFrame() { last_ = -1; }

  RestPacer& rest() { return rest_; }

 private:
  FrameReport Frame(double step, double began);

  Backend& backend_;
  std::function<void()> afterFrame_;
  RestPacer rest_;
  double last_ = -1;  // Now() of the last frame
  bool covered_ = false;
  bool wholeDue_ = false;     // the cover went: the next Draw draws everything
  unsigned long long fadeSerial_ = 0;  // the screen fade last shown
  bool warnedFrame_ = false;
};

}  // namespace engine
