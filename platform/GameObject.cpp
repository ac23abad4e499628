#include "platform/GameObject.h"

#include "platform/Component.h"
#include "platform/Runtime.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) { return Runtime::Get().CreateObject(std::move(name)); }

GameObject* GameObject::Find(std::string_view name) {
  for (GameObject* go : Runtime::Get().objects())
    if (!go->dying_ && go->name_ == name && go->activeInHierarchy()) return go;
  return nullptr;
}

const std::vector<GameObject*>& AllGameObjects() { return Runtime::Get().objects(); }

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().active_) return false;
  return true;
}

void GameObject::SetActive(bool on) {
  if (active_ == on) return;
  bool before = activeInHierarchy();
  active_ = on;
  if (before != activeInHierarchy()) RefreshActivity(*this);
}

void GameObject::RefreshActivity(GameObject& root) { Runtime::Get().ActivityChanged(root); }

Component* GameObject::Attach(std::unique_ptr<Component> c, Cloner cloner) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  cloners_.push_back(cloner);
  Runtime::Get().Attached(raw);
  return raw;
}

void GameObject::Destroy(GameObject* object) {
  if (object) Runtime::Get().DestroyObject(object);
}

void GameObject::Destroy(Component* component) {
  if (component) Runtime::Get().DestroyComponent(component);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // Only a root object can be kept; keeping a child keeps its root, as the whole tree survives.
  object->transform_.root()->gameObject().keep_ = true;
}

namespace {
struct ClonePair {
  const GameObject* from;
  GameObject* to;
};

// Copies the tree's objects (not yet their components); `made` lists them in creation order,
// parents before children, siblings in order.
GameObject* CloneTree(const GameObject& original, Transform* parent, std::vector<ClonePair>& made) {
  GameObject* copy = GameObject::Create(original.name());
  made.push_back({&original, copy});
  Transform& t = copy->transform();
  if (parent) t.SetParent(parent, false);
  t.set_localPosition(original.transform().localPosition());
  t.set_localRotation(original.transform().localRotation());
  t.set_localScale(original.transform().localScale());
  if (!original.activeSelf()) copy->SetActive(false);
  for (Transform* child : original.transform().children()) CloneTree(child->gameObject(), &t, made);
  return copy;
}
}  // namespace

GameObject* GameObject::Instantiate(const GameObject& original) {
  std::vector<ClonePair> made;
  GameObject* copy = CloneTree(original, nullptr, made);
  copy->set_name(original.name() + "(Clone)");
  // A clone of a child is placed at the original's world pose, with no parent.
  copy->transform().set_position(original.transform().position());
  copy->transform().set_rotation(original.transform().rotation());
  copy->transform().set_localScale(original.transform().lossyScale());
  // Every component is copied before any of them wakes, so a clone's Awake finds its children
  // complete and set up, as after a scene load.
  std::vector<Component*> attached;
  for (const ClonePair& p : made) {
    for (size_t i = 0; i < p.from->components_.size(); ++i) {
      const Component* c = p.from->components_[i].get();
      if (c->destroyed_ || !p.from->cloners_[i]) continue;
      std::unique_ptr<Component> clone = p.from->cloners_[i](*c);
      if (!clone) continue;
      Component* raw = clone.get();
      raw->gameObject_ = p.to;
      p.to->components_.push_back(std::move(clone));
      p.to->cloners_.push_back(p.from->cloners_[i]);
      Runtime::Get().Attached(raw, false);
      attached.push_back(raw);
    }
  }
  Runtime::Get().WakeAttached(attached);
  return copy;
}

}  // namespace engine
