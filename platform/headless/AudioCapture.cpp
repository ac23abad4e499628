#include "platform/headless/AudioCapture.h"

#include <algorithm>
#include <cmath>

#include "platform/Mixer.h"
#include "platform/Runtime.h"
#include "platform/Time.h"

namespace engine {

namespace {
struct State {
  std::vector<AudioCapture*> live;
  double owed = 0;  // output frames due but not yet mixed (the fraction of a frame)
  bool hooked = false;
  std::vector<float> buffer;
};
State& S() {
  static State s;
  return s;
}

void FrameHook() {
  State& s = S();
  if (s.live.empty()) return;
  s.owed += static_cast<double>(Time::unscaledDeltaTime()) * Mixer::sampleRate;
  // The small allowance keeps a step such as float(1/30) × 48000 = 1600.00008 at 1600 frames
  // instead of drifting by a frame now and then.
  const double whole = std::floor(s.owed + 1e-3);
  if (whole < 1) return;
  s.owed = std::max(0.0, s.owed - whole);
  AudioCapture::Pull(static_cast<int>(whole));
}
}  // namespace

AudioCapture::AudioCapture(bool keepSamples) : keep_(keepSamples) {
  State& s = S();
  if (!s.hooked) {
    s.hooked = true;
    Runtime::Get().afterRoutineHooks.push_back(FrameHook);
  }
  if (s.live.empty()) s.owed = 0;
  s.live.push_back(this);
}

AudioCapture::~AudioCapture() {
  auto& live = S().live;
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void AudioCapture::Pull(int frames) {
  if (frames <= 0) return;
  State& s = S();
  s.buffer.resize(static_cast<size_t>(frames) * Mixer::channels);
  Mixer::Get().Mix(s.buffer.data(), frames);
  for (AudioCapture* c : s.live) c->Append(s.buffer.data(), s.buffer.size());
}

void AudioCapture::Append(const float* data, size_t count) {
  if (keep_) samples_.insert(samples_.end(), data, data + count);
}

float AudioCapture::Peak(size_t from, size_t to) const {
  to = std::min(to, frames());
  float peak = 0;
  for (size_t f = from; f < to; ++f) peak = std::max({peak, std::fabs(left(f)), std::fabs(right(f))});
  return peak;
}

}  // namespace engine
