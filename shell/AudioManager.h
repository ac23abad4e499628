// AudioManager: the click-sound keeper; plays the button click whenever "PopButton" is sent.
//
// Follows the persistent-keeper rule in Awake (the first keeper records itself and survives
// scene loads; a later copy destroys its own object at once and registers nothing).
// Start: sends "OnSceneOver" with 1.0 (the launch counts as one scene for the ad scheduler),
// takes its own AudioSource as audioPlayer and registers playPopButton for "PopButton". The
// registration stays for the rest of the process, so the click sounds in every scene; a
// "PopButton" sent before this first Start is not heard.
// playPopButton restarts audioPlayer from the start of its clip (the message data is ignored).
//
// instance(): the recorded keeper; when none is recorded it looks for one in the loaded scenes,
// records it and keeps its object across loads. The record is cleared when the keeper is destroyed.
#pragma once

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/MessageBus.h"
#include "platform/Object.h"

class AudioManager : public engine::Component {
 public:
  static engine::Ref<engine::AudioSource> audioPlayer;

  static AudioManager* instance();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void playPopButton(const engine::Message& message);

 private:
  static engine::Ref<AudioManager> _instance;
};
