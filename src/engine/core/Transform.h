#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace nox {

// Position, rotation and scale of a scene object relative to its parent,
// with ordered children. World values are computed from the parent chain on
// each read, so they are always current.
class Transform final : public Component {
 public:
  Transform() = default;

  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; ++version_; }
  void SetLocalRotation(Quaternion q) { localRotation_ = q.normalized(); ++version_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; ++version_; }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  // Product of the scales along the parent chain (exact without skew).
  Vector3 lossyScale() const;
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  // Turns the transform so that forward points along `f` (up stays world up).
  void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }
  void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());
  void Rotate(Vector3 eulerDegrees);  // about the local axes
  void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }

  Transform* parent() const { return parent_; }
  // Re-parents (nullptr for the scene root). With worldPositionStays the
  // world pose is kept, otherwise the local values are.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform& GetChild(int index) const { return *children_.at(static_cast<size_t>(index)); }
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  bool IsChildOf(const Transform& other) const;  // true for itself too
  Transform& root();
  // Depth-first search of the descendants by name, in sibling order.
  Transform* Find(std::string_view name) const;

  // Bumped on every local change; lets systems skip unchanged transforms.
  uint64_t version() const { return version_; }

  std::string TypeName() const override { return "Transform"; }

 private:
  friend class SceneObject;
  friend class Engine;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint64_t version_ = 0;
};

}  // namespace nox
