// Runtime: the engine's registry of objects and the frame that drives them. Backends and the
// headless World use this header; game code does not.
//
// One frame, Frame(realDeltaSeconds):
//   1. the clock advances (Time), the input of this frame becomes current (Input)
//   2. work posted to the main-thread queue runs, in the order posted; web transfers are polled
//   3. pointer events reach UI controls and world objects (the input router, if one is installed)
//   4. Start for every component that has not started yet, then Update for every active,
//      enabled component, in creation order
//   5. routines resume, tweens advance
//   6. LateUpdate
//   7. destroyed objects are swept; a requested scene load is carried out, and the new scene's
//      components start at once (Start, then a sweep of what their Starts destroyed), so the
//      first frame drawn of a scene shows it as its Starts left it. A load that such a Start
//      asks for follows in the same way, up to 8 in one frame (the rest waits a frame).
// Rendering is not part of the frame: the frame loop (FrameLoop.h) has it drawn after Frame()
// returns.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {

class Runtime {
 public:
  static Runtime& Get();

  // Runs one frame with the given real time step.
  void Frame(double realDeltaSeconds);
  // Loads a scene by build index now (start-up, tests): the steps of a deferred load up to
  // Awake and OnEnable; its components start with the next frame, before its updates.
  void LoadSceneNow(int buildIndex);
  // The app is closing or going to the background for good: OnApplicationQuit on every
  // active component, in creation order.
  void Quit();
  // Destroys every object (OnDisable, OnDestroy) and clears all engine state except the build
  // list: the clock, input, message bus, main-thread queue, tweens. Tests start from here.
  void Reset();

  // Hooks that later-built engine parts install (web transport polling, the input router,
  // tweens). Each runs once per frame at its point.
  std::vector<std::function<void()>> afterQueueHooks;   // step 2
  std::vector<std::function<void()>> inputHooks;        // step 3
  std::vector<std::function<void()>> afterRoutineHooks; // step 5
  std::vector<std::function<void()>> resetHooks;        // Reset()

  // ---- used by GameObject / Component ----
  GameObject* CreateObject(std::string name);
  // A component joined its object; woken at once unless a scene is building or `wakeNow` is
  // false (Instantiate wakes a clone once all of it exists, through WakeAttached).
  void Attached(Component* c, bool wakeNow = true);
  void WakeAttached(const std::vector<Component*>& comps);
  void ActivityChanged(GameObject& root);
  void EnabledChanged(Component* c);
  void DestroyObject(GameObject* go);
  void DestroyComponent(Component* c);
  bool building() const { return building_; }
  const std::vector<GameObject*>& objects() const { return objectList_; }
  void RequestLoad(int buildIndex) { pendingLoad_ = buildIndex; }
  int pendingLoad() const { return pendingLoad_; }
  int activeScene() const { return activeScene_; }

 private:
  void Wake(Component* c);      // Awake / OnEnable as the object's activity allows
  void Sleep(Component* c);     // OnDisable if enabled
  void RunStarts();
  void RunRoutines();
  void Sweep();
  void FreeObject(GameObject* go);

  std::vector<std::unique_ptr<GameObject>> owned_;
  std::vector<GameObject*> objectList_;
  std::vector<Component*> components_;  // creation order; swept entries removed at frame end
  std::vector<Ref<Component>> pendingStart_;
  std::vector<GameObject*> builtDuringLoad_;
  bool building_ = false;
  bool sweepNeeded_ = false;
  bool warnedLoadChain_ = false;
  int pendingLoad_ = -1;
  int activeScene_ = -1;
};

// The engine's frame, as the frame loop calls it.
inline void Frame(double realDeltaSeconds) { Runtime::Get().Frame(realDeltaSeconds); }

}  // namespace engine
