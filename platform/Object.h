// Object and Ref: identity and liveness of scene objects and components.
//
// Every GameObject and Component is an Object. The engine owns them; game code never deletes one,
// it asks for destruction (GameObject::Destroy), which marks the object dead at the end of the
// frame and then frees it.
//
// Ref<T> is the handle to keep across frames instead of a raw pointer: it turns empty by itself
// once the object it names has been destroyed, so an optional reference that outlived its target
// reads as absent:
//
//   Ref<PuzzleController> puzzle;          // a setting, empty by default
//   if (auto* p = puzzle.get()) p->...;    // skipped once the puzzle's object is gone
//
// Raw pointers handed out by the engine are valid for the current frame.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Object {
 public:
  Object();
  // A copy is a new object: it gets its own identity and liveness.
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  uint64_t instanceId() const { return id_; }
  bool alive() const { return *life_; }

  // Liveness shared with Refs; flipped to false just before the object is freed.
  const std::shared_ptr<bool>& lifeToken() const { return life_; }
  void MarkFreed() { *life_ = false; }

 private:
  std::shared_ptr<bool> life_;
  uint64_t id_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), life_(p ? p->lifeToken() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(o.get()) {}

  T* get() const { return (life_ && *life_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { ptr_ = nullptr; life_.reset(); }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<bool> life_;
};

}  // namespace engine
