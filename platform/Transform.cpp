/*
 * Links scene objects into a tree of raw pointers and derives world values by walking up it. Local
 * values are the only stored pose, so nothing needs refreshing when an ancestor moves. Each link
 * exists twice, as parent_ and as an entry in the parent's children_, so SetParent and
 * DetachFromParent change both sides together.
 */
#include "platform/Transform.h"

#include <algorithm>

#include "platform/GameObject.h"

namespace engine {

// Children are not deleted: they become roots and keep their local values.
Transform::~Transform() {
  DetachFromParent();
  for (Transform* c : children_) c->parent_ = nullptr;
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  // The parent's matrix stands on the left, so a point goes through the local one first.
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::set_position(Vector3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::set_rotation(const Quaternion& world) {
  localRotation_ = parent_ ? parent_->rotation().Inverse() * world : world;
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
  return s;
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Read before relinking, since these values are composed through the old parent.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  bool wasActive = owner_->activeInHierarchy();
  DetachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    set_position(wp);
    set_rotation(wr);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    // A child of world scale 2 under a parent scaled 4 gets 0.5; on an axis where the parent's
    // scale is zero, the world scale is stored as it is.
    localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
  }
  if (wasActive != owner_->activeInHierarchy()) GameObject::RefreshActivity(*owner_);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

Transform* Transform::Find(std::string_view name) const {
  for (Transform* c : children_)
    if (c->gameObject().name() == name) return c;
  return nullptr;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

}  // namespace engine
