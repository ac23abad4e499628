// RestPacer: when a backend that is called for every display frame may let them go and rest.
//
//   RestPacer rest;
//   // after each frame:
//   double wait = rest.AfterFrame(now, drew, busy);  // 0: run on the display's next frame;
//                                                    // else run again in `wait` seconds
//   // on any input (touch, mouse, key, a resize): rest.Wake(now), then ask for a display frame
//
// A still screen costs the display's whole frame loop for nothing: the browser wakes its
// compositor and main thread 60 times a second to run frames that draw nothing. Once no frame
// has drawn for `quietSeconds` and nothing holds the frames awake (`busy`: a finger or button
// down, a tween running, input waiting), the frames rest: they run every `restSeconds` instead.
// They still run, so game time, routines, timers and every component's Update go on as before,
// in coarser steps (below Time::maximumDeltaTime, so no time is lost); a frame that draws, or any
// input, brings the display's frames back at once, and the quiet time starts over.
// `restSeconds` <= 0 never rests.
#pragma once

namespace engine {

class RestPacer {
 public:
  double quietSeconds = 0.5;
  double restSeconds = 0.25;

  // After a frame at `now` (seconds, any steady clock): how long to wait before the next frame.
  double AfterFrame(double now, bool drew, bool busy);
  // Input arrived: the next frame runs on the display's next frame, and the quiet time starts over.
  void Wake(double now);
  // Whether the last AfterFrame chose to rest.
  bool resting() const { return resting_; }

 private:
  double lastActive_ = -1;  // the last frame that drew, was busy, or the last input
  bool resting_ = false;
};

}  // namespace engine
