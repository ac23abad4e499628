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
GameObject* CloneTree(const GameObject& original, Transform* parent) {
  GameObject* copy = GameObject::Create(original.name());
  Transform& t = copy->transform();
  if (parent) t.SetParent(parent, false);
  t.set_localPosition(original.transform().localPosition());
  t.set_localRotation(original.transform().localRotation());
  t.set_localScale(original.transform().localScale());
  if (!original.activeSelf()) copy->SetActive(false);
  for (Transform* child : original.transform().children()) CloneTree(child->gameObject(), &t);
  return copy;
}
}  // namespace

GameObject* GameObject::Instantiate(const GameObject& original) {
  GameObject* copy = CloneTree(original, nullptr);
  copy->set_name(original.name() + "(Clone)");
  // A clone of a child is placed at the original's world pose, with no parent.
  copy->transform().set_position(original.transform().position());
  copy->transform().set_rotation(original.transform().rotation());
  copy->transform().set_localScale(original.transform().lossyScale());
  // Components are copied once the whole tree exists, parents first.
  struct Pair { const GameObject* from; GameObject* to; };
  std::vector<Pair> stack{{&original, copy}};
  while (!stack.empty()) {
    Pair p = stack.back();
    stack.pop_back();
    for (size_t i = 0; i < p.from->components_.size(); ++i) {
      const Component* c = p.from->components_[i].get();
      if (c->destroyed_ || !p.from->cloners_[i]) continue;
      if (auto clone = p.from->cloners_[i](*c)) p.to->Attach(std::move(clone), p.from->cloners_[i]);
    }
    const auto& fromKids = p.from->transform().children();
    const auto& toKids = p.to->transform().children();
    for (size_t k = 0; k < fromKids.size() && k < toKids.size(); ++k)
      stack.push_back({&fromKids[k]->gameObject(), &toKids[k]->gameObject()});
  }
  return copy;
}

}  // namespace engine
