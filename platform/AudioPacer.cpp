/*
 * Converts queue shortfalls or elapsed seconds into frame counts and pulls that many from the
 * mixer into one reused buffer.
 */
#include "platform/AudioPacer.h"

#include <algorithm>

#include "platform/Mixer.h"

namespace engine {

const std::vector<float>& AudioPacer::TopUp(int framesDue) { return Mix(std::min(framesDue, Mixer::sampleRate)); }

const std::vector<float>& AudioPacer::Fresh(int frames) { return Mix(std::min(frames, Mixer::sampleRate), true); }

const std::vector<float>& AudioPacer::RealTime(double seconds) {
  owed_ += seconds * Mixer::sampleRate;
  // Truncation keeps the fraction owed: 735.6 frames mix 735 now and carry 0.6 into the next call.
  int frames = static_cast<int>(owed_);
  owed_ -= frames;
  return Mix(frames);
}

int AudioPacer::frames() const { return static_cast<int>(buffer_.size()) / Mixer::channels; }

const std::vector<float>& AudioPacer::Mix(int frames, bool freshOnly) {
  // A zero or negative count empties the buffer and leaves the mixer untouched.
  buffer_.resize(frames > 0 ? static_cast<size_t>(frames) * Mixer::channels : 0);
  if (frames > 0 && freshOnly) Mixer::Get().MixNew(buffer_.data(), frames);
  else if (frames > 0) Mixer::Get().Mix(buffer_.data(), frames);
  return buffer_;
}

}  // namespace engine
