#include "platform/Mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Runtime.h"

namespace engine {

namespace {
float Clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }  // NaN gives 0

// A test or tool starts from Runtime::Reset: no sound of an earlier run may leak into it.
const bool g_resetHookInstalled = [] {
  Runtime::Get().resetHooks.push_back([] { Mixer::Get().Reset(); });
  return true;
}();
}  // namespace

Mixer& Mixer::Get() {
  // Never destroyed: sources freed during static destruction still stop their voices here.
  static Mixer* mixer = new Mixer();
  (void)g_resetHookInstalled;
  return *mixer;
}

void Mixer::set_masterVolume(float v) { master_ = Clamp01(v); }

void Mixer::Reset() {
  voices_.clear();
  master_ = 1.0f;
}

void Mixer::MakeRoom() {
  if (static_cast<int>(voices_.size()) < maxVoices) return;
  auto oneShot = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.main; });
  voices_.erase(oneShot != voices_.end() ? oneShot : voices_.begin());
}

void Mixer::PlayMain(const AudioSource* source, AudioClipPtr clip) {
  StopMain(source);
  if (!clip || clip->frameCount() == 0 || clip->sampleRate <= 0) return;
  MakeRoom();
  voices_.push_back(Voice{source, std::move(clip), true, 1.0f});
}

void Mixer::PlayOneShot(const AudioSource* source, AudioClipPtr clip, float volumeScale) {
  if (!clip || clip->frameCount() == 0 || clip->sampleRate <= 0) return;
  float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
  MakeRoom();
  voices_.push_back(Voice{source, std::move(clip), false, scale});
}

void Mixer::StopMain(const AudioSource* source) {
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [&](const Voice& v) { return v.main && v.source == source; }),
                voices_.end());
}

void Mixer::StopAll(const AudioSource* source) {
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == source; }),
                voices_.end());
}

bool Mixer::HasMain(const AudioSource* source) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.main && v.source == source; });
}

void Mixer::MixVoice(Voice& v, float* out, int frames) const {
  const AudioClip& clip = *v.clip;
  const int ch = clip.channels;
  const float* s = clip.samples.data();
  const int64_t n = static_cast<int64_t>(clip.frameCount());
  const int64_t step = clip.sampleRate;
  const int64_t end = n * sampleRate;
  const bool loop = v.main && v.source->loop;
  const float gain = master_ * Clamp01(v.source->volume) * v.scale;
  const float toFraction = 1.0f / sampleRate;
  const int right = ch > 1 ? 1 : 0;  // a mono clip feeds both sides
  for (int f = 0; f < frames; ++f) {
    if (v.phase >= end) {
      if (!loop) {
        v.done = true;
        return;
      }
      v.phase %= end;
    }
    const int64_t i = v.phase / sampleRate;
    const float t = static_cast<float>(v.phase % sampleRate) * toFraction;
    const float* a = s + i * ch;
    // Past the last frame a loop goes on with the first one (no click at the seam); a clip that
    // ends fades into silence.
    float l1 = 0.0f, r1 = 0.0f;
    if (i + 1 < n) {
      l1 = a[ch];
      r1 = a[ch + right];
    } else if (loop) {
      l1 = s[0];
      r1 = s[right];
    }
    const float l = a[0] + (l1 - a[0]) * t;
    const float r = a[right] + (r1 - a[right]) * t;
    out[2 * f] += gain * l;
    out[2 * f + 1] += gain * r;
    v.phase += step;
  }
}

void Mixer::Mix(float* out, int frames) { MixWhere(out, frames, false); }

void Mixer::MixNew(float* out, int frames) { MixWhere(out, frames, true); }

bool Mixer::hasNew() const {
  return std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) { return v.fresh; });
}

void Mixer::MixWhere(float* out, int frames, bool freshOnly) {
  if (frames <= 0) return;
  std::fill(out, out + static_cast<size_t>(frames) * channels, 0.0f);
  // A source that went quiet without telling (disabled before it ever woke) loses its voices here.
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.source->playable(); }),
                voices_.end());
  for (Voice& v : voices_) {
    if (freshOnly && !v.fresh) continue;
    MixVoice(v, out, frames);
    v.fresh = false;
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.done; }), voices_.end());
  for (size_t k = 0, count = static_cast<size_t>(frames) * channels; k < count; ++k) {
    const float v = out[k];
    if (v > 1.0f) out[k] = 1.0f;
    else if (v < -1.0f) out[k] = -1.0f;
    else if (v != v) out[k] = 0.0f;  // a NaN in a hand-made clip must not reach the device
  }
}

}  // namespace engine
