#include "shell/MusicManager.h"

#include "platform/GameObject.h"
#include "platform/PersistentSingleton.h"
#include "platform/SaveStore.h"
#include "platform/Time.h"
#include "catalogue/Names.h"

using namespace engine;

Ref<MusicManager> MusicManager::_instance;

MusicManager* MusicManager::instance() { return FindInstance(_instance); }

void MusicManager::Awake() {
  Application::set_targetFrameRate(30);
  KeepFirstInstance(_instance, this);
}

void MusicManager::OnEnable() {
  AudioSource* source = GetComponent<AudioSource>();
  if (SaveStore::Exists(names::save::musicCheck)) {
    switch (SaveStore::LoadInt(names::save::musicCheck)) {
      case names::save::musicOff:
        if (source) source->Stop();
        musicStatus = false;
        break;
      case names::save::musicOn:
        if (source) source->Play();
        musicStatus = true;
        break;
      default:
        break;  // an unknown value leaves the music as the scene set it up
    }
    return;
  }
  SaveStore::SaveInt(names::save::musicCheck, names::save::musicOn);
  if (source) source->Play();
  musicStatus = true;
}

void MusicManager::OnDestroy() {
  if (_instance.get() == this) _instance.reset();
}
