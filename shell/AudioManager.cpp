#include "shell/AudioManager.h"

#include "platform/GameObject.h"
#include "platform/PersistentSingleton.h"
#include "catalogue/Messages.h"

using namespace engine;

Ref<AudioManager> AudioManager::_instance;
Ref<AudioSource> AudioManager::audioPlayer;

AudioManager* AudioManager::instance() { return FindInstance(_instance); }

void AudioManager::Awake() { KeepFirstInstance(_instance, this); }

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
