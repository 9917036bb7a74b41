/*
 * Links a collider to the physics world: enabling joins it, disabling leaves it, and setters ask
 * the world for a rebuild through ShapeChanged. While world_ is null, setters only store the
 * value, which is read on joining.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/Proxy.h"

namespace nox {

Collider::~Collider() = default;

void Collider::SetIsTrigger(bool value) {
  if (isTrigger_ == value) return;
  isTrigger_ = value;
  ShapeChanged();
}

void Collider::SetCenter(Vector3 value) {
  center_ = value;
  ShapeChanged();
}

void Collider::SetFriction(float value) {
  friction_ = value;
  ShapeChanged();
}

void Collider::SetBounciness(float value) {
  bounciness_ = value;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (world_) world_->ColliderChanged(*this);
}

// In the world the proxy already knows the owner; outside it the parents are searched.
Rigidbody* Collider::attachedRigidbody() const {
  if (proxy_) return proxy_->owner;
  return sceneObject().GetComponentInParent<Rigidbody>();
}

void Collider::VisitFields(FieldVisitor& v) {
  v.Field("isTrigger", isTrigger_);
  v.Field("center", center_);
  v.Field("friction", friction_);
  v.Field("bounciness", bounciness_);
}

void Collider::OnEnable() {
  world_ = engine().GetSystem<PhysicsWorld>();
  if (world_) world_->AddCollider(*this);
}

// world_ stays set here, because OnDestroy still needs it to send out waiting leave reports.
void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(*this);
}

void Collider::OnDestroy() {
  if (world_) world_->ColliderDestroyed(*this);
  world_ = nullptr;
}

}  // namespace nox
