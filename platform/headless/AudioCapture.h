// AudioCapture: the headless audio output. While a capture lives, every frame mixes the frame's
// real step × 48000 frames of sound (after the routines, step 5 of Runtime::Frame) and keeps them,
// so a test can read exactly what played:
//
//   engine::World world;
//   engine::AudioCapture audio;
//   source->Play();
//   world.Step();                         // 1600 stereo frames at the default 1/30 s step
//   EXPECT_FLOAT_EQ(audio.left(0), clip->samples[0]);
//
// The count follows Time::unscaledDeltaTime(), with the fractions carried from frame to frame, so
// N frames of 1/30 s give N × 1600 frames; the time scale has no effect. Captures may nest: the
// mixer is pulled once per frame and every live capture that keeps samples receives the same
// ones. A capture made with keepSamples = false only pulls, so that voices move on and end as on a
// device (long runs without the memory). Main thread only.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class AudioCapture {
 public:
  explicit AudioCapture(bool keepSamples = true);
  ~AudioCapture();
  AudioCapture(const AudioCapture&) = delete;
  AudioCapture& operator=(const AudioCapture&) = delete;

  // Interleaved stereo, left then right, since the capture was made or last cleared.
  const std::vector<float>& samples() const { return samples_; }
  size_t frames() const { return samples_.size() / 2; }
  float left(size_t frame) const { return samples_[2 * frame]; }
  float right(size_t frame) const { return samples_[2 * frame + 1]; }
  // Largest absolute sample of either side over frames [from, to).
  float Peak(size_t from, size_t to) const;
  void Clear() { samples_.clear(); }

  // Mixes `frames` frames now, outside the frame loop, for every live capture.
  static void Pull(int frames);

 private:
  void Append(const float* data, size_t count);
  bool keep_;
  std::vector<float> samples_;
};

}  // namespace engine
