// PersistentSingleton: the one instance of a component that lives in a scene and survives for the
// rest of the process (the game's keepers of music, clicks, settings and ads).
//
//   Ref<MusicManager> MusicManager::_instance;
//   void MusicManager::Awake() { if (!KeepFirstInstance(_instance, this)) return; ... }
//   MusicManager* MusicManager::instance() { return FindInstance(_instance); }
//
// KeepFirstInstance: with no instance recorded yet (or this one), records `self`, marks its object
// to survive scene loads and returns true. Otherwise the scene that holds it was entered again:
// `self` destroys its own object at once and the caller must take no further part (false).
// FindInstance: the recorded instance; while none is, the first one in the loaded scenes, which
// is then recorded and kept across loads.
#pragma once

#include "platform/GameObject.h"
#include "platform/Object.h"

namespace engine {

template <class T>
bool KeepFirstInstance(Ref<T>& instance, T* self) {
  // The accessor may already have found this very component before its Awake: that is no copy.
  if (T* kept = instance.get(); kept && kept != self) {
    GameObject::Destroy(&self->gameObject());
    return false;
  }
  instance = self;
  GameObject::DontDestroyOnLoad(&self->gameObject());
  return true;
}

template <class T>
T* FindInstance(Ref<T>& instance) {
  if (!instance) {
    if (T* found = GameObject::FindObjectOfType<T>()) {
      instance = found;
      GameObject::DontDestroyOnLoad(&found->gameObject());
    }
  }
  return instance.get();
}

}  // namespace engine
