// Transform: where a scene object is, and its place in the hierarchy.
//
// Every GameObject has exactly one Transform (gameObject.transform()). It holds a local position,
// a local rotation (a quaternion, read and written as given: no renormalisation) and a local scale,
// relative to its parent; world values are composed through the parent chain on every read.
// Children keep the order in which they were attached (GetChild(i)).
//
// SetParent(p, worldPositionStays = true) keeps the world position, rotation and scale (as far as
// the new parent's scale allows) unless told otherwise. Rotate(eulers) turns about the local axes
// by Euler degrees: localRotation = localRotation · Euler(eulers).
#pragma once

#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  ~Transform();

  GameObject& gameObject() const { return *owner_; }

  Vector3 localPosition() const { return localPosition_; }
  void set_localPosition(Vector3 p) { localPosition_ = p; }
  Quaternion localRotation() const { return localRotation_; }
  void set_localRotation(const Quaternion& q) { localRotation_ = q; }
  Vector3 localScale() const { return localScale_; }
  void set_localScale(Vector3 s) { localScale_ = s; }

  Vector3 position() const;
  void set_position(Vector3 world);
  Quaternion rotation() const;
  void set_rotation(const Quaternion& world);
  Vector3 lossyScale() const;

  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  // The first direct child with this name, or nullptr.
  Transform* Find(std::string_view name) const;
  Transform* root();

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().InverseAffine(); }
  Vector3 TransformPoint(Vector3 local) const { return localToWorldMatrix().MultiplyPoint(local); }
  Vector3 InverseTransformPoint(Vector3 world) const { return worldToLocalMatrix().MultiplyPoint(world); }
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }

  void Rotate(Vector3 eulerDegrees) { localRotation_ = localRotation_ * Quaternion::Euler(eulerDegrees); }
  void Rotate(float x, float y, float z) { Rotate(Vector3{x, y, z}); }
  void Translate(Vector3 world) { set_position(position() + world); }

 private:
  friend class GameObject;
  friend class Runtime;
  void DetachFromParent();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_{1, 1, 1};
};

}  // namespace engine
