#pragma once
#include "engine/physics/Collider.h"

namespace nox {

// An oriented box of `size` (full edge lengths) around `center`, scaled by the transform.
class BoxCollider final : public Collider {
 public:
  BoxCollider() : Collider(Kind::Box) {}
  Vector3 size() const { return size_; }
  void SetSize(Vector3 value);
  void VisitFields(FieldVisitor& v) override;

 private:
  Vector3 size_{1, 1, 1};
};

}  // namespace nox
