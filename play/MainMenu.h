// MainMenu: a screen's music and sound switches and its players, for screens outside the puzzle.
//
// Start: without a sound player, when a click or dialog sound is set, an AudioSource is added as
// the sound player; without a music player, when `musicMain` is set, one is added that loops
// `musicMain` and plays it. Then the stored switches are loaded: where "MusicPlayer" /
// "SoundPlayer" is stored (the game controller's own keys) and the player exists, the player is
// enabled exactly when the stored integer is above 0, and its toggle set to match.
//
// SetMusicActive / SetSoundActive enable or disable the player, set its toggle and store the key
// as 1 or 0 (the music also starts playing when switched on); without the player they do nothing.
// PlayMusic / PlaySound play a clip on an enabled player (the sound as a one-shot over whatever
// plays). LoadLevel sets the time scale to 1 and loads a scene by build index.
//
// In this game the menu scene uses it for the sound switch and the first-launch guide's sounds,
// and the sticker board for its pick-up and drop sounds, so one switch silences every effect.
#pragma once

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/ui/Toggle.h"

class MainMenu : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> musicPlayer;
  engine::Ref<engine::AudioSource> soundPlayer;
  engine::AudioClipPtr musicMain;
  engine::AudioClipPtr soundClick;
  engine::AudioClipPtr soundDialog;
  engine::Ref<engine::ui::Toggle> musicToggleUI;
  engine::Ref<engine::ui::Toggle> soundToggleUI;

  void Start() override;

  void LoadAudioActivity();
  void SetMusicActive(bool _enabled);
  void SetSoundActive(bool _enabled);
  void PlayMusic(const engine::AudioClipPtr& _music);
  void PlaySound(const engine::AudioClipPtr& _sound);
  void LoadLevel(int _levelId);
};
