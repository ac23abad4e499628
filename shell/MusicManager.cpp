#include "shell/MusicManager.h"

#include "platform/GameObject.h"
#include "platform/SaveStore.h"
#include "platform/Time.h"
#include "shell/Names.h"

using namespace engine;

Ref<MusicManager> MusicManager::_instance;

MusicManager* MusicManager::instance() {
  if (!_instance) {
    if (MusicManager* found = GameObject::FindObjectOfType<MusicManager>()) {
      _instance = found;
      GameObject::DontDestroyOnLoad(&found->gameObject());
    }
  }
  return _instance.get();
}

void MusicManager::Awake() {
  Application::set_targetFrameRate(30);
  // instance() may already have found this very keeper before its Awake; that is no copy.
  if (MusicManager* kept = _instance.get(); kept && kept != this) {
    GameObject::Destroy(&gameObject());
    return;
  }
  _instance = this;
  GameObject::DontDestroyOnLoad(&gameObject());
}

void MusicManager::OnEnable() {
  AudioSource* source = GetComponent<AudioSource>();
  if (SaveStore::Exists(names::save::musicCheck)) {
    switch (SaveStore::LoadInt(names::save::musicCheck)) {
      case 2:
        if (source) source->Stop();
        musicStatus = false;
        break;
      case 1:
        if (source) source->Play();
        musicStatus = true;
        break;
      default:
        break;  // an unknown value leaves the music as the scene set it up
    }
    return;
  }
  SaveStore::SaveInt(names::save::musicCheck, 1);
  if (source) source->Play();
  musicStatus = true;
}

void MusicManager::OnDestroy() {
  if (_instance.get() == this) _instance.reset();
}
