// MusicManager: the music keeper; plays the background music across all scenes.
//
// Its scene object is named "MusicManager" and carries one AudioSource with the music (clip, loop
// and volume are scene settings); the settings panel and the ad scheduler find the object by name.
//
// Awake: asks the engine for 30 frames per second, then follows the persistent-keeper rule: the
// first keeper records itself and survives scene loads; a later copy destroys its own object at
// once and never touches the music.
// OnEnable (once per process, since the keeper survives): applies the saved "musicCheck":
//   2 -> stop the source, musicStatus = false;   1 -> play it, musicStatus = true;
//   any other value -> nothing;                   absent -> save 1, play, musicStatus = true.
// musicStatus keeps that value afterwards; the ad scheduler reads it to decide whether to resume
// the music after an interstitial.
//
// instance(): the recorded keeper; when none is recorded it looks for one in the loaded scenes,
// records it and keeps its object across loads. The record is cleared when the keeper is destroyed.
#pragma once

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Object.h"

class MusicManager : public engine::Component {
 public:
  bool musicStatus = true;

  static MusicManager* instance();

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  static engine::Ref<MusicManager> _instance;
};
