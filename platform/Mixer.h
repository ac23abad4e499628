// Mixer: the one place where sound is summed, for every backend.
//
// One mixer per process, Mixer::Get(). Its output is interleaved stereo float (left, right) at
// 48000 frames per second, whatever the clips' own rates: a clip at another rate is resampled
// with linear interpolation, so a 22050 Hz clip of 1 s lasts 48000 output frames.
//
// Voices. Each AudioSource has at most one main voice (Play: from the first frame, restarted by
// every Play, wrapping seamlessly while the source's `loop` is on) and any number of one-shot
// voices (PlayOneShot: never loop, end on their own). A voice's gain is masterVolume × the
// source's `volume` (read at every Mix, clamped to 0..1) × the one-shot's volume scale. The sum
// is clamped to -1..1; below full scale it is exactly the sum of the voices. At most `maxVoices`
// voices play at once: past that the oldest one-shot is dropped for the new one.
//
// A voice keeps the clip it started with (changing `clip` takes effect at the next Play). The
// voices of a source end when it is disabled, its object goes inactive, or it is destroyed;
// Runtime::Reset drops every voice and sets the master volume back to 1.
//
// Threads: Mix is called by a backend on the main thread, between frames or from a frame hook
// (desktop tops up the SDL queue, web feeds Web Audio, headless keeps the samples for tests, see
// headless/AudioCapture.h). Sources change only on the main thread too, so nothing here locks.
// Audio runs on real time: the time scale (pause) does not slow or stop it; only the amount of
// output pulled moves the voices on.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Audio.h"

namespace engine {

class Mixer {
 public:
  static constexpr int sampleRate = 48000;
  static constexpr int channels = 2;
  static constexpr int maxVoices = 64;

  static Mixer& Get();

  // Writes `frames` stereo frames (2 × frames floats) to `out` and moves every voice on.
  void Mix(float* out, int frames);
  // The same for the voices started since the last Mix or MixNew alone; the others stand still.
  // A backend that has sound queued far ahead mixes these to play over the queue at once (the
  // next Mix goes on with them where this left off), so a new sound is not heard late.
  void MixNew(float* out, int frames);
  bool hasNew() const;

  float masterVolume() const { return master_; }
  void set_masterVolume(float v);  // clamped to 0..1
  int voiceCount() const { return static_cast<int>(voices_.size()); }
  // Drops every voice and sets the master volume back to 1 (Runtime::Reset does this).
  void Reset();

  // ---- used by AudioSource ----
  // Replaces the source's main voice with `clip` from its first frame.
  void PlayMain(const AudioSource* source, AudioClipPtr clip);
  void PlayOneShot(const AudioSource* source, AudioClipPtr clip, float volumeScale);
  void StopMain(const AudioSource* source);
  void StopAll(const AudioSource* source);
  bool HasMain(const AudioSource* source) const;

  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

 private:
  Mixer() = default;

  struct Voice {
    const AudioSource* source;
    AudioClipPtr clip;
    bool main;
    float scale;
    // Position in the clip, in 1/48000ths of a clip frame: exact for every clip rate, so the
    // length and the loop seam never drift.
    int64_t phase = 0;
    bool done = false;
    bool fresh = true;  // not yet mixed by Mix
  };
  void MixVoice(Voice& v, float* out, int frames) const;
  void MixWhere(float* out, int frames, bool freshOnly);
  void MakeRoom();

  std::vector<Voice> voices_;  // oldest first
  float master_ = 1.0f;
};

}  // namespace engine
