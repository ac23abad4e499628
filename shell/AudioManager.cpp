#include "shell/AudioManager.h"

#include "platform/GameObject.h"
#include "shell/Messages.h"

using namespace engine;

Ref<AudioManager> AudioManager::_instance;
Ref<AudioSource> AudioManager::audioPlayer;

AudioManager* AudioManager::instance() {
  if (!_instance) {
    if (AudioManager* found = GameObject::FindObjectOfType<AudioManager>()) {
      _instance = found;
      GameObject::DontDestroyOnLoad(&found->gameObject());
    }
  }
  return _instance.get();
}

void AudioManager::Awake() {
  if (AudioManager* kept = _instance.get(); kept && kept != this) {
    GameObject::Destroy(&gameObject());
    return;
  }
  _instance = this;
  GameObject::DontDestroyOnLoad(&gameObject());
}

void AudioManager::Start() {
  MessageBus::Send(this, msg::OnSceneOver, 1.0f);
  audioPlayer = GetComponent<AudioSource>();
  MessageBus::AddListener(msg::PopButton, Listener::Of(this, &AudioManager::playPopButton), true);
}

void AudioManager::OnDestroy() {
  // The keeper lives for the whole process, so this only runs when the engine shuts down or is
  // reset; dropping the registration then keeps the bus from calling into a freed keeper.
  MessageBus::RemoveListener(msg::PopButton, Listener::Of(this, &AudioManager::playPopButton), true);
  if (_instance.get() == this) {
    _instance.reset();
    audioPlayer.reset();
  }
}

void AudioManager::playPopButton(const Message&) {
  if (AudioSource* player = audioPlayer.get()) player->Play();
}
