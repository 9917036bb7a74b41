#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace nox {

class PhysicsWorld;

// Adds the same force (and torque) to the rigid body on its scene object in
// every physics step while it is enabled and its object active. `force` and
// `torque` are in world space, the relative ones in the object's local space.
class ConstantForce final : public Component {
 public:
  Vector3 force{};
  Vector3 relativeForce{};
  Vector3 torque{};
  Vector3 relativeTorque{};

  void VisitFields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;  // set while enabled
};

}  // namespace nox
