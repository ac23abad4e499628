// AudioPacer: how much of the mixer a backend pulls each frame, the same on every backend.
//
//   AudioPacer pacer;
//   // each frame, after the game's frame:
//   if (device playing)  out = pacer.TopUp(leadFrames - queuedFrames);  // then queue `out`
//   else                 pacer.RealTime(step);                          // mixed and dropped
//
// TopUp mixes the frames the device's queue lacks (none when it has enough), at most a second at
// once (a backend that rests between frames queues a few of its waits ahead). RealTime mixes the
// frames that `seconds` of real time are worth (fractions carry over to the next call), so voices
// end on time when nothing can be heard: no device, sound not yet allowed, or the page hidden.
// Fresh(frames) mixes only the voices started since the last pull, for the `frames` already
// queued: played over the queue from `frames` before its end, a new sound is heard after the
// usual short lead however far ahead the queue reaches, and the next TopUp goes on with it
// seamlessly where the queue ends. All three return the mixed samples, interleaved in
// Mixer::channels, valid until the next call; empty when nothing was due.
#pragma once

#include <vector>

namespace engine {

class AudioPacer {
 public:
  const std::vector<float>& TopUp(int framesDue);
  const std::vector<float>& RealTime(double seconds);
  const std::vector<float>& Fresh(int frames);
  // Frames in the last result.
  int frames() const;

 private:
  const std::vector<float>& Mix(int frames, bool freshOnly = false);
  std::vector<float> buffer_;
  double owed_ = 0;
};

}  // namespace engine
