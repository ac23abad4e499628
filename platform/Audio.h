// Audio: clips, sources and the one mixer.
//
// AudioClip holds decoded samples (OGG through stb_vorbis, or WAV), loaded from the asset root by
// a path without extension: AudioClip::Load("audio/1") finds audio/1.ogg or audio/1.wav, or
// returns nothing.
//
// AudioSource is a component: it plays `clip` from the start with Play() (looping when `loop`),
// Stop() stops it, isPlaying() tells. PlayOneShot(clip, volume) plays a clip once over whatever
// the source already plays (several one-shots overlap). A disabled source or an inactive object
// is silent and PlayOneShot on it does nothing.
//
// The Mixer sums every playing voice at the output rate; a backend pulls samples from it on the
// main thread (desktop and web queue them to the device; headless keeps them for tests).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<float> samples;  // interleaved, -1..1
  float length() const {
    return channels > 0 && sampleRate > 0 ? static_cast<float>(samples.size() / channels) / sampleRate : 0.0f;
  }
  static std::shared_ptr<AudioClip> Load(std::string_view assetPath);
  static std::shared_ptr<AudioClip> Decode(const std::vector<uint8_t>& bytes, std::string name);
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  bool loop = false;
  float volume = 1.0f;
  bool playOnAwake = false;

  void Play();
  void Stop();
  bool isPlaying() const;
  void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace engine
