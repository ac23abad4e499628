#include "table/PlayPhase.h"

#include "shell/MusicManager.h"

using namespace engine;

namespace app {

namespace {
void Show(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.get(); g && g->activeSelf() != on) g->SetActive(on);
}
}  // namespace

void PlayPhase::Update() {
  GameController* g = game.get();
  bool running = g && g->enabled() && g->puzzle;
  bool over = running && g->gameFinished;
  Show(beforeStart, !running);
  Show(whilePlaying, running && !over);
  Show(chooser, !running || over);

  // Duck the background music under the game controller's tunes.
  if (!music_) {
    if (MusicManager* m = MusicManager::instance()) music_ = m->GetComponent<AudioSource>();
  }
  AudioSource* music = music_.get();
  AudioSource* tune = g ? g->musicPlayer.get() : nullptr;
  bool tunePlaying = tune && tune->isPlaying();
  if (music && tunePlaying && musicVolume_ < 0) {
    musicVolume_ = music->volume;
    music->volume = duckedVolume;
  } else if (music && !tunePlaying && musicVolume_ >= 0) {
    music->volume = musicVolume_;
    musicVolume_ = -1;
  }
}

void PlayPhase::OnDestroy() {
  // Leaving the screen mid-tune gives the music its volume back.
  if (AudioSource* music = music_.get(); music && musicVolume_ >= 0) music->volume = musicVolume_;
}

}  // namespace app
