#include "platform/Runtime.h"

#include <algorithm>
#include <exception>
#include <string>
#include <unordered_set>

#include "platform/Guard.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/MessageBus.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace engine {

bool RunSceneBuilder(int index);  // Scene.cpp

Runtime& Runtime::Get() {
  static Runtime r;
  return r;
}

namespace {
constexpr int kLoadsPerFrame = 8;

// A component's callback failing must not take the frame down with it.
template <class F>
void Guarded(Component* c, const char* what, F&& f) {
  Guard([&] { return std::string(what) + " of " + c->name(); }, std::forward<F>(f));
}
}  // namespace

GameObject* Runtime::CreateObject(std::string name) {
  auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject* raw = go.get();
  owned_.push_back(std::move(go));
  objectList_.push_back(raw);
  if (building_) builtDuringLoad_.push_back(raw);
  return raw;
}

void Runtime::Attached(Component* c, bool wakeNow) {
  components_.push_back(c);
  if (building_ || !wakeNow) return;  // woken when the builder (or the caller) is done
  Wake(c);
}

void Runtime::WakeAttached(const std::vector<Component*>& comps) {
  if (building_) return;  // the scene load wakes them with the rest of its objects
  for (Component* c : comps) Wake(c);
}

void Runtime::Wake(Component* c) {
  GameObject& go = c->gameObject();
  if (c->destroyed_ || go.markedForDestruction() || !go.activeInHierarchy()) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    Guarded(c, "Awake", [&] { c->Awake(); });
    // Awake may have destroyed or deactivated the object (a second keeper does so).
    if (c->destroyed_ || go.markedForDestruction() || !go.activeInHierarchy()) return;
  }
  if (c->enabled_ && !c->enabledCalled_) {
    c->enabledCalled_ = true;
    Guarded(c, "OnEnable", [&] { c->OnEnable(); });
  }
  if (!c->started_ && c->enabled_) pendingStart_.emplace_back(c);
}

void Runtime::Sleep(Component* c) {
  if (!c->enabledCalled_) return;
  c->enabledCalled_ = false;
  Guarded(c, "OnDisable", [&] { c->OnDisable(); });
}

void Runtime::ActivityChanged(GameObject& root) {
  // Walk the subtree in order; each component follows its object's new activity.
  std::vector<GameObject*> order;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    order.push_back(go);
    const auto& kids = go->transform().children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  for (GameObject* go : order) {
    bool active = go->activeInHierarchy();
    // Copy: callbacks may add components.
    std::vector<Component*> comps;
    for (auto& c : go->components_) comps.push_back(c.get());
    for (Component* c : comps) {
      if (active) {
        if (!building_) Wake(c);
      } else {
        Sleep(c);
        c->StopAllCoroutines();
      }
    }
  }
}

void Runtime::EnabledChanged(Component* c) {
  if (building_) return;
  if (c->enabled_) Wake(c);
  else Sleep(c);
}

void Runtime::DestroyObject(GameObject* go) {
  if (go->dying_) return;
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->dying_ = true;
    // By index: OnDisable may add components (they are not woken on a dying object).
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      Sleep(c);
      c->StopAllCoroutines();
    }
    for (Transform* child : g->transform().children()) stack.push_back(&child->gameObject());
  }
  sweepNeeded_ = true;
}

void Runtime::DestroyComponent(Component* c) {
  if (c->destroyed_) return;
  Sleep(c);
  c->StopAllCoroutines();
  c->destroyed_ = true;
  sweepNeeded_ = true;
}

void Runtime::RunStarts() {
  // Starts may create components that also need starting; take them in turn.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i].get();
    if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    Guarded(c, "Start", [&] { c->Start(); });
  }
  // Keep the ones that could not start yet (disabled again before their first frame).
  std::vector<Ref<Component>> keep;
  for (auto& r : pendingStart_) {
    Component* c = r.get();
    if (c && !c->started_ && !c->destroyed_) keep.push_back(r);
  }
  pendingStart_.swap(keep);
}

void Runtime::RunRoutines() {
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c->routines_.empty() || c->destroyed_ || c->gameObject().markedForDestruction()) continue;
    if (!c->gameObject().activeInHierarchy()) continue;
    c->steppingRoutines_ = true;
    size_t count = c->routines_.size();  // routines started now first run next frame
    for (size_t k = 0; k < count && k < c->routines_.size(); ++k) {
      Routine* r = c->routines_[k].second.get();
      if (r->done()) continue;
      r->Step();
    }
    c->steppingRoutines_ = false;
    auto& list = c->routines_;
    for (int id : c->stopRequests_) {
      if (id == 0) list.clear();
      else list.erase(std::remove_if(list.begin(), list.end(), [id](auto& p) { return p.first == id; }), list.end());
    }
    c->stopRequests_.clear();
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& p) { return p.second->done(); }), list.end());
  }
}

void Runtime::FreeObject(GameObject* go) {
  // Called once per object, in the sweep that frees it, so a component that was also destroyed
  // on its own still gets its one OnDestroy here. By index: OnDestroy may add components.
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* comp = go->components_[i].get();
    comp->destroyed_ = true;
    if (comp->awoken_) Guarded(comp, "OnDestroy", [&] { comp->OnDestroy(); });
  }
}

void Runtime::Sweep() {
  if (!sweepNeeded_) return;
  sweepNeeded_ = false;
  // What this sweep frees is fixed before any callback runs. OnDestroy may create objects (they
  // live on as usual) or destroy more; those are swept at the end of the next frame.
  std::vector<GameObject*> dying;
  std::vector<Component*> lone;  // destroyed on their own, on objects that stay
  for (GameObject* go : objectList_) {
    if (go->dying_) {
      dying.push_back(go);
      continue;
    }
    for (auto& c : go->components_)
      if (c->destroyed_) lone.push_back(c.get());
  }
  if (dying.empty() && lone.empty()) return;
  const std::unordered_set<const GameObject*> gone(dying.begin(), dying.end());
  const std::unordered_set<const Component*> loneSet(lone.begin(), lone.end());

  // OnDestroy first for everything that goes, then free memory, children before parents.
  for (GameObject* go : dying) FreeObject(go);
  for (Component* c : lone)
    if (c->awoken_) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });

  components_.erase(std::remove_if(components_.begin(), components_.end(),
                                   [&](Component* c) { return loneSet.count(c) || gone.count(&c->gameObject()); }),
                    components_.end());
  for (Component* c : lone) {
    GameObject& go = c->gameObject();
    for (size_t i = 0; i < go.components_.size(); ++i) {
      if (go.components_[i].get() != c) continue;
      c->MarkFreed();
      go.components_.erase(go.components_.begin() + i);
      go.cloners_.erase(go.cloners_.begin() + i);
      break;
    }
  }
  for (GameObject* go : dying) {
    for (auto& c : go->components_) c->MarkFreed();
    go->MarkFreed();
  }
  // Detach dying objects from parents that stay, then free them.
  for (GameObject* go : dying) {
    Transform* p = go->transform().parent();
    if (p && !gone.count(&p->gameObject())) go->transform().DetachFromParent();
  }
  objectList_.erase(std::remove_if(objectList_.begin(), objectList_.end(), [&](GameObject* g) { return gone.count(g) > 0; }),
                    objectList_.end());
  // Free children before parents so no transform points at freed memory.
  std::vector<std::unique_ptr<GameObject>> dead;
  for (auto& up : owned_)
    if (gone.count(up.get())) dead.push_back(std::move(up));
  owned_.erase(std::remove(owned_.begin(), owned_.end(), nullptr), owned_.end());
  auto depth = [](GameObject* g) {
    int d = 0;
    for (Transform* t = g->transform().parent(); t; t = t->parent()) ++d;
    return d;
  };
  std::stable_sort(dead.begin(), dead.end(), [&](auto& a, auto& b) { return depth(a.get()) > depth(b.get()); });
  for (auto& g : dead) {
    for (Transform* c : g->transform().children()) c->parent_ = nullptr;
    g->transform().children_.clear();
    g->transform().DetachFromParent();
    g.reset();
  }
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), [](auto& r) { return !r; }),
                      pendingStart_.end());
}

void Runtime::LoadSceneNow(int buildIndex) {
  // Everything that is not kept goes first. By index: OnDisable may create objects.
  for (size_t i = 0; i < objectList_.size(); ++i) {
    GameObject* go = objectList_[i];
    if (go->transform().parent() == nullptr && !go->keep_) DestroyObject(go);
  }
  sweepNeeded_ = true;
  Sweep();
  activeScene_ = buildIndex;
  building_ = true;
  builtDuringLoad_.clear();
  Guard([&] { return "Building scene " + std::to_string(buildIndex); }, [&] { RunSceneBuilder(buildIndex); });
  building_ = false;
  // Awake and OnEnable for every component of the new scene, in creation order; Start comes
  // after all of them (at the end of the frame that loads it, or at the next frame's start).
  std::vector<GameObject*> built;
  built.swap(builtDuringLoad_);
  for (GameObject* go : built) {
    if (go->dying_) continue;
    std::vector<Component*> comps;
    for (auto& c : go->components_) comps.push_back(c.get());
    for (Component* c : comps) Wake(c);
  }
}

void Runtime::Frame(double realDeltaSeconds) {
  Time::BeginFrame(realDeltaSeconds);
  InputFeed::BeginFrame();
  MainThread::Drain();
  for (auto& h : afterQueueHooks) h();
  for (auto& h : inputHooks) h();
  RunStarts();
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c->started_ && c->isActiveAndEnabled()) Guarded(c, "Update", [&] { c->Update(); });
  }
  RunRoutines();
  for (auto& h : afterRoutineHooks) h();
  n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c->started_ && c->isActiveAndEnabled()) Guarded(c, "LateUpdate", [&] { c->LateUpdate(); });
  }
  Sweep();
  // The new scene starts before anything of it is drawn. A Start that asks for a scene has it
  // loaded in turn; a chain that never ends (a scene that always loads another) goes on a
  // frame later, so the frame still ends.
  for (int loads = 0; pendingLoad_ >= 0; ++loads) {
    if (loads == kLoadsPerFrame) {
      if (!warnedLoadChain_)
        Log::Warning("Scenes asking for another scene as they start, " + std::to_string(loads) +
                     " in one frame; the next load waits for the next frame");
      warnedLoadChain_ = true;
      break;
    }
    int index = pendingLoad_;
    pendingLoad_ = -1;
    LoadSceneNow(index);
    RunStarts();
    Sweep();
  }
}

void Runtime::Quit() {
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c->isActiveAndEnabled()) Guarded(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
  }
}

void Runtime::Reset() {
  // Callbacks of the objects going may create or destroy others: repeat until none are left (a
  // few rounds at most, so a callback that always makes a new object cannot hang the reset).
  for (int round = 0; round < 8 && !objectList_.empty(); ++round) {
    for (size_t i = 0; i < objectList_.size(); ++i) {
      GameObject* go = objectList_[i];
      if (go->transform().parent() == nullptr) DestroyObject(go);
    }
    sweepNeeded_ = true;
    Sweep();
  }
  if (!objectList_.empty())
    Log::Warning("Reset left " + std::to_string(objectList_.size()) +
                 " objects that their own OnDestroy keeps making");
  pendingStart_.clear();
  pendingLoad_ = -1;
  activeScene_ = -1;
  building_ = false;
  warnedLoadChain_ = false;
  for (auto& h : resetHooks) h();
  Time::Reset();
  InputFeed::Reset();
  MainThread::Reset();
  MessageBus::Reset();
}

}  // namespace engine
