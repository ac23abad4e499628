// RetryPause: how long to wait before trying a failed download again, growing with each failure
// in a row up to a cap, back to the start after a success.
//
//   RetryPause pause{1.0f, 60.0f};
//   float wait = pause.Failed();   // 1, then 2, 4, 8, ... 60, 60, ...
//   pause.Succeeded();             // the next failure waits 1 again
//
// The cross-promotion panel restarts its whole feed load after a failed picture; without a pause
// a server that is down would be asked again as fast as frames allow.
#pragma once

#include <algorithm>

namespace crosspromo {

class RetryPause {
 public:
  RetryPause(float first = 1.0f, float cap = 60.0f) : first_(first), cap_(cap) {}

  // Counts a failure and returns the pause before the next try, in seconds.
  float Failed() {
    float pause = first_;
    for (int i = 0; i < failures_ && pause < cap_; ++i) pause *= 2;
    ++failures_;
    return std::clamp(pause, 0.0f, std::max(cap_, 0.0f));
  }
  void Succeeded() { failures_ = 0; }
  int failures() const { return failures_; }

 private:
  float first_, cap_;
  int failures_ = 0;
};

}  // namespace crosspromo
