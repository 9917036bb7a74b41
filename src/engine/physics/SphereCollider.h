#pragma once
#include "engine/physics/Collider.h"

namespace nox {

// A sphere; its radius is scaled by the largest axis of the transform's scale.
class SphereCollider final : public Collider {
 public:
  SphereCollider() : Collider(Kind::Sphere) {}
  float radius() const { return radius_; }
  void SetRadius(float value);
  void VisitFields(FieldVisitor& v) override;

 private:
  float radius_ = 0.5f;
};

}  // namespace nox
