#include "shell/MainAppManager.h"

#include "platform/GameObject.h"
#include "platform/PersistentSingleton.h"

using namespace engine;

Ref<MainAppManager> MainAppManager::_instance;

MainAppManager* MainAppManager::Instance() { return _instance.get(); }

void MainAppManager::Awake() { KeepFirstInstance(_instance, this); }

void MainAppManager::OnDestroy() {
  if (_instance.get() == this) _instance.reset();
}
