// AudioPacer: how much of the mixer a backend pulls each frame, the same on every backend.
//
//   AudioPacer pacer;
//   // each frame, after the game's frame:
//   if (device playing)  out = pacer.TopUp(leadFrames - queuedFrames);  // then queue `out`
//   else                 pacer.RealTime(step);                          // mixed and dropped
//
// TopUp mixes the frames the device's queue lacks (none when it has enough), at most a quarter
// second at once. RealTime mixes the frames that `seconds` of real time are worth
// (fractions carry over to the next call), so voices end on time when nothing can be heard: no
// device, sound not yet allowed, or the page hidden. Both return the mixed samples, interleaved in
// Mixer::channels, valid until the next call; empty when nothing was due.
#pragma once

#include <vector>

namespace engine {

class AudioPacer {
 public:
  const std::vector<float>& TopUp(int framesDue);
  const std::vector<float>& RealTime(double seconds);
  // Frames in the last result.
  int frames() const;

 private:
  const std::vector<float>& Mix(int frames);
  std::vector<float> buffer_;
  double owed_ = 0;
};

}  // namespace engine
