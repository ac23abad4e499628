#include "shell/MainAppManager.h"

#include "platform/GameObject.h"

using namespace engine;

Ref<MainAppManager> MainAppManager::_instance;

MainAppManager* MainAppManager::Instance() { return _instance.get(); }

void MainAppManager::Awake() {
  if (MainAppManager* kept = _instance.get(); kept && kept != this) {
    // The scene that made the first keeper was entered again: this copy steps aside at once.
    GameObject::Destroy(&gameObject());
    return;
  }
  _instance = this;
  GameObject::DontDestroyOnLoad(&gameObject());
}

void MainAppManager::OnDestroy() {
  if (_instance.get() == this) _instance.reset();
}
