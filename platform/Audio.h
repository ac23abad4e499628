// Audio: clips, sources and the one mixer.
//
// AudioClip holds decoded samples (OGG through stb_vorbis, or WAV), loaded from the asset root by
// a path without extension: AudioClip::Load("audio/1") finds audio/1.ogg or audio/1.wav, or
// returns nothing. Decode accepts OGG Vorbis and RIFF/WAVE (integer PCM of 8, 16, 24 or 32 bits,
// or 32-bit float), mono or stereo; anything else, truncated or malformed gives nothing and a
// warning in the log. Clips are shared: a playing voice keeps its clip alive.
//
// A backend that can decode elsewhere (the browser, off the main thread) installs a source of
// ready clips with SetDecodedSource: Load asks it first, by the file's full path, and decodes the
// file itself only when the source has nothing for it.
//
// AudioSource is a component: it plays `clip` from the start with Play() (looping when `loop`),
// Stop() stops it, isPlaying() tells. PlayOneShot(clip, volume) plays a clip once over whatever
// the source already plays (several one-shots overlap). A disabled source or an inactive object
// is silent and PlayOneShot on it does nothing.
//
//   Play()         restarts the main voice from the clip's first frame (two Plays in one frame
//                  give one voice from the start); without a clip it only stops the main voice.
//                  `clip` is read here: changing it later takes effect at the next Play.
//   Stop()         ends the main voice and the source's one-shots.
//   isPlaying()    the main voice plays (one-shots do not count); false once a clip that does not
//                  loop has been mixed to its end.
//   `loop`, `volume` (0..1) are read while mixing, so changing them acts on what already plays.
//   Disabling the source, deactivating its object or destroying it ends all of its voices; it
//   stays silent when enabled again until the next Play.
//
// The Mixer (Mixer.h) sums every playing voice at the output rate; a backend pulls samples from it
// on the main thread (desktop and web queue them to the device; headless keeps them for tests).
// Everything here is main thread only.
#pragma once

#include <cstdint>
#include <functional>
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
  size_t frameCount() const { return channels > 0 ? samples.size() / channels : 0; }
  float length() const {
    return channels > 0 && sampleRate > 0 ? static_cast<float>(samples.size() / channels) / sampleRate : 0.0f;
  }
  static std::shared_ptr<AudioClip> Load(std::string_view assetPath);
  static std::shared_ptr<AudioClip> Decode(const std::vector<uint8_t>& bytes, std::string name);
  // nullptr: Load decodes every file itself.
  static void SetDecodedSource(std::function<std::shared_ptr<AudioClip>(const std::string& fullPath)> source);
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  bool loop = false;
  float volume = 1.0f;
  bool playOnAwake = false;

  AudioSource() = default;
  AudioSource(const AudioSource&) = default;  // a copy starts silent
  ~AudioSource() override;

  void Play();
  void Stop();
  bool isPlaying() const;
  void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
  // Enabled on an object that is active and not being destroyed: the source may sound.
  bool playable() const;

  void Awake() override;  // plays when `playOnAwake`
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace engine
