/*
 * Enters the physics world's list of forces on enable and leaves it on disable; the vectors are
 * public fields, so changing one needs no call to the world.
 */
#include "engine/physics/ConstantForce.h"

#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/physics/PhysicsWorld.h"

namespace nox {

void ConstantForce::VisitFields(FieldVisitor& v) {
  v.Field("force", force);
  v.Field("relativeForce", relativeForce);
  v.Field("torque", torque);
  v.Field("relativeTorque", relativeTorque);
}

void ConstantForce::OnEnable() {
  world_ = engine().GetSystem<PhysicsWorld>();
  if (world_) world_->AddConstantForce(*this);
}

void ConstantForce::OnDisable() {
  if (world_) world_->RemoveConstantForce(*this);
}

}  // namespace nox
