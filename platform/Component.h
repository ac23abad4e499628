// Component: behaviour attached to a GameObject, called by the engine at fixed moments.
//
// Override the callbacks you need; the engine calls them on the main thread:
//
//   Awake()        once, when the component is added to an active object, or when its scene
//                  load finishes, or when its object first becomes active
//   OnEnable()     after Awake, and every time it becomes active and enabled again
//   Start()        once, before its first Update. Within a scene load every component of the
//                  scene has had Awake and OnEnable before any Start runs; a scene loaded at
//                  the end of a frame starts right there, before it is first drawn. Added at
//                  run time, a component starts with the next frame; added by a Start, in the
//                  same round, after every component already waiting to start.
//   Update()       every frame while active and enabled
//   (routines resume after all updates; see Routine.h)
//   LateUpdate()   after routines and tweens
//   OnDisable()    when it or its object stops being active, and before destruction
//   OnDestroy()    when its object (or the component) is swept at the end of the frame
//   OnApplicationQuit()  when the app is closed or sent to the background for good
//
// Settings are public fields with the constructor's defaults; a scene builder sets them after
// AddComponent. During a scene build Awake/OnEnable wait until the builder returns, so settings
// are in place first (as for any component added while a scene loads). A component added at run
// time gets Awake and OnEnable inside AddComponent.
//
// A component is copyable for GameObject::Instantiate when its class is copy-constructible; the
// copy keeps the settings and starts a fresh lifecycle.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/Routine.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  // Enabled, on an object active in the hierarchy, and past Awake.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // Starts a routine owned by this component: it runs at once up to its first wait, then resumes
  // after the updates of later frames. Returns an id for StopCoroutine.
  int StartCoroutine(Routine routine);
  void StopCoroutine(int id);
  void StopAllCoroutines();
  int runningRoutineCount() const { return static_cast<int>(routines_.size()); }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}

 private:
  friend class GameObject;
  friend class Runtime;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyed_ = false;      // Destroy was asked for
  // Routines live behind pointers so one may start or stop others while it runs; stops asked
  // for while the engine steps them take effect right after.
  std::vector<std::pair<int, std::unique_ptr<Routine>>> routines_;
  bool steppingRoutines_ = false;
  std::vector<int> stopRequests_;  // 0 means all
};

}  // namespace engine

#include "platform/GameObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
}  // namespace engine
