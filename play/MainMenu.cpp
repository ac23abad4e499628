#include "play/MainMenu.h"

#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "catalogue/Names.h"

using namespace engine;

namespace {
// Enables or disables the player and mirrors it on the toggle; false without a player.
bool Switch(const Ref<AudioSource>& player, const Ref<ui::Toggle>& toggle, bool on) {
  AudioSource* p = player.get();
  if (!p) return false;
  p->set_enabled(on);
  if (ui::Toggle* t = toggle.get()) t->set_isOn(on);
  return true;
}
}  // namespace

void MainMenu::Start() {
  if (!soundPlayer && (soundClick || soundDialog)) soundPlayer = gameObject().AddComponent<AudioSource>();
  if (!musicPlayer && musicMain) {
    AudioSource* music = gameObject().AddComponent<AudioSource>();
    music->loop = true;
    music->clip = musicMain;
    music->Play();
    musicPlayer = music;
  }
  LoadAudioActivity();
}

void MainMenu::LoadAudioActivity() {
  if (Prefs::HasKey(names::prefs::MusicPlayer))
    Switch(musicPlayer, musicToggleUI, Prefs::GetInt(names::prefs::MusicPlayer) > 0);
  if (Prefs::HasKey(names::prefs::SoundPlayer))
    Switch(soundPlayer, soundToggleUI, Prefs::GetInt(names::prefs::SoundPlayer) > 0);
}

void MainMenu::SetMusicActive(bool _enabled) {
  if (!Switch(musicPlayer, musicToggleUI, _enabled)) return;
  Prefs::SetInt(names::prefs::MusicPlayer, _enabled ? 1 : 0);
  if (_enabled) musicPlayer->Play();
}

void MainMenu::SetSoundActive(bool _enabled) {
  if (Switch(soundPlayer, soundToggleUI, _enabled)) Prefs::SetInt(names::prefs::SoundPlayer, _enabled ? 1 : 0);
}

void MainMenu::PlayMusic(const AudioClipPtr& _music) {
  AudioSource* p = musicPlayer.get();
  if (!p || !p->enabled() || !_music) return;
  p->clip = _music;
  p->Play();
}

void MainMenu::PlaySound(const AudioClipPtr& _sound) {
  AudioSource* p = soundPlayer.get();
  if (!p || !p->enabled() || !_sound) return;
  p->PlayOneShot(_sound);
}

void MainMenu::LoadLevel(int _levelId) {
  Time::set_timeScale(1);
  SceneManager::LoadScene(_levelId);
}
