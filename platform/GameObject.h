// GameObject: a named scene object with an active flag, a Transform and components.
//
//   GameObject* piece = GameObject::Create("piece_0x0");
//   auto* r = piece->AddComponent<SpriteRenderer>();
//   piece->transform().SetParent(&root->transform());
//
// Objects are owned by the engine. Create() puts the object into the loaded scene; a scene load
// destroys every object that is not marked with DontDestroyOnLoad(). Destroy() disables the
// object's components at once (OnDisable) and sweeps it at the end of the frame (OnDestroy, then
// the memory is freed and every Ref to it reads empty); its children go with it.
//
// Activity: SetActive(false) hides the object and all of its children from every callback;
// activeInHierarchy() is true when the object and all of its parents are active.
//
// Finding: Find(name) and FindObjectOfType<T>() look at active objects of the loaded scenes only,
// in creation order. Instantiate(original) clones an object with its copyable components and its
// children (see Component.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Object.h"
#include "platform/Transform.h"

namespace engine {

class Component;

class GameObject : public Object {
 public:
  static GameObject* Create(std::string name = "GameObject");
  static GameObject* Find(std::string_view name);
  static GameObject* Instantiate(const GameObject& original);
  static void Destroy(GameObject* object);
  static void Destroy(Component* component);
  static void DontDestroyOnLoad(GameObject* object);

  template <class T>
  static T* FindObjectOfType();
  template <class T>
  static std::vector<T*> FindObjectsOfType();

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);
  bool keptAcrossLoads() const { return keep_; }
  bool markedForDestruction() const { return dying_; }

  // Adds a component; T is constructed with `args`. On an active object outside a scene build the
  // component's Awake and OnEnable run before this returns.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // This object first, then its children depth-first; `includeInactive` also searches inactive ones.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false);
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false);
  template <class T>
  T* GetComponentInParent();

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

 private:
  friend class Runtime;
  friend class Component;
  friend class Transform;
  explicit GameObject(std::string name);
  using Cloner = std::unique_ptr<Component> (*)(const Component&);
  Component* Attach(std::unique_ptr<Component> c, Cloner cloner);
  static void RefreshActivity(GameObject& root);

  std::string name_;
  Transform transform_;
  bool active_ = true;
  bool keep_ = false;
  bool dying_ = false;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<Cloner> cloners_;  // parallel to components_; null when not copyable
};

// ---- implementation of the templates -------------------------------------------------------

template <class T>
std::unique_ptr<Component> CloneComponent(const Component& c) {
  if constexpr (std::is_copy_constructible_v<T>) {
    return std::make_unique<T>(static_cast<const T&>(c));
  } else {
    return nullptr;
  }
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  return static_cast<T*>(Attach(std::move(c), &CloneComponent<T>));
}

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_.children())
    if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* child : transform_.children())
    for (T* t : child->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() {
  for (Transform* t = &transform_; t; t = t->parent())
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

// Every live object in creation order (the engine's registry).
const std::vector<GameObject*>& AllGameObjects();

template <class T>
T* GameObject::FindObjectOfType() {
  for (GameObject* go : AllGameObjects()) {
    if (go->dying_ || !go->activeInHierarchy()) continue;
    if (T* t = go->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType() {
  std::vector<T*> out;
  for (GameObject* go : AllGameObjects()) {
    if (go->dying_ || !go->activeInHierarchy()) continue;
    for (T* t : go->GetComponents<T>()) out.push_back(t);
  }
  return out;
}

}  // namespace engine
