/*
 * Gives game code access to a body's settings, motion and pose. While a Bullet body exists, reads
 * come from it; without one, they fall back on the members or the transform. Setting a design
 * value stores it and tells the world, while setting a velocity also writes into a dynamic Bullet
 * body. Forces and move targets only gather here until the physics step takes and clears them.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/Proxy.h"

namespace nox {

using detail::FromBt;
using detail::ToBt;

Rigidbody::~Rigidbody() = default;

btRigidBody* Rigidbody::bullet() const {
  // The collider and its proxy can each be missing, so both links are checked before the Bullet
  // body is read.
  return shape_ && shape_->proxy_ ? shape_->proxy_->rigid : nullptr;
}

btRigidBody* Rigidbody::dynamicBullet() const {
  return shape_ && shape_->proxy_ && shape_->proxy_->dynamic ? shape_->proxy_->rigid : nullptr;
}

void Rigidbody::Changed() {
  if (world_) world_->RigidbodyChanged(*this);
}

void Rigidbody::SetMass(float value) {
  mass_ = value;
  Changed();
}

void Rigidbody::SetDrag(float value) {
  drag_ = value;
  Changed();
}

void Rigidbody::SetAngularDrag(float value) {
  angularDrag_ = value;
  Changed();
}

void Rigidbody::SetUseGravity(bool value) {
  if (useGravity_ == value) return;
  useGravity_ = value;
  Changed();
}

void Rigidbody::SetIsKinematic(bool value) {
  if (isKinematic_ == value) return;
  isKinematic_ = value;
  Changed();
}

void Rigidbody::SetFreezeRotation(bool value) {
  if (freezeRotation_ == value) return;
  freezeRotation_ = value;
  Changed();
}

Vector3 Rigidbody::velocity() const {
  // When isKinematic_ is set but Bullet's body is still dynamic, the stored velocity is returned
  // instead of Bullet's.
  if (btRigidBody* b = bullet(); b && (!isKinematic_ || b->isKinematicObject())) return FromBt(b->getLinearVelocity());
  return velocity_;
}

void Rigidbody::SetVelocity(Vector3 value) {
  velocity_ = value;
  if (btRigidBody* b = dynamicBullet()) {
    b->setLinearVelocity(ToBt(value));
    // Setting a velocity does not wake a sleeping Bullet body, so without this it would stay put.
    b->activate(true);
  }
}

Vector3 Rigidbody::angularVelocity() const {
  if (btRigidBody* b = bullet()) return FromBt(b->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 value) {
  angularVelocity_ = value;
  if (btRigidBody* b = dynamicBullet()) {
    b->setAngularVelocity(ToBt(value));
    b->activate(true);
  }
}

Vector3 Rigidbody::position() const {
  if (btRigidBody* b = bullet()) {
    const btTransform& t = b->getWorldTransform();
    // Bullet's origin is the shape's, so the rotated offset is taken off: unrotated, origin (0, 5,
    // 0) with offset (0, 1, 0) gives (0, 4, 0).
    return FromBt(t.getOrigin()) - FromBt(t.getRotation()) * shape_->proxy_->offset;
  }
  return transform().position();
}

Quaternion Rigidbody::rotation() const {
  if (btRigidBody* b = bullet()) return FromBt(b->getWorldTransform().getRotation());
  return transform().rotation();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (isKinematic_) return;
  // The floor keeps the impulse division finite: at mass 0, an impulse of 1 adds 10000 to the
  // velocity.
  float m = mass_ > 1e-4f ? mass_ : 1e-4f;
  switch (mode) {
    case ForceMode::Force: force_ += force; break;
    // Multiplied by mass because Bullet divides it out again: acceleration 3 at mass 2 is stored
    // as force 6.
    case ForceMode::Acceleration: force_ += force * m; break;
    case ForceMode::Impulse: SetVelocity(velocity() + force / m); break;
    case ForceMode::VelocityChange: SetVelocity(velocity() + force); break;
  }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (isKinematic_) return;
  btRigidBody* b = dynamicBullet();
  switch (mode) {
    case ForceMode::Force: torque_ += torque; break;
    case ForceMode::Acceleration: torque_ += torque * mass_; break;
    case ForceMode::Impulse:
      if (b) {
        b->applyTorqueImpulse(ToBt(torque));
        b->activate(true);
      }
      break;
    case ForceMode::VelocityChange: SetAngularVelocity(angularVelocity() + torque); break;
  }
}

void Rigidbody::MovePosition(Vector3 value) {
  // A later call before the step replaces the target; targets do not add up.
  moveTarget_ = value;
  hasMoveTarget_ = true;
}

void Rigidbody::MoveRotation(Quaternion value) {
  rotateTarget_ = value.normalized();
  hasRotateTarget_ = true;
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* b = dynamicBullet();
  // False too for a kinematic body or one without a Bullet body.
  return b && !b->isActive();
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = dynamicBullet()) b->activate(true);
}

Collider* Rigidbody::shapeCollider() const { return shape_ && shape_->inWorld() ? shape_ : nullptr; }

void Rigidbody::VisitFields(FieldVisitor& v) {
  v.Field("mass", mass_, kMassRange);
  v.Field("drag", drag_);
  v.Field("angularDrag", angularDrag_);
  v.Field("useGravity", useGravity_);
  v.Field("isKinematic", isKinematic_);
  v.Field("freezeRotation", freezeRotation_);
}

void Rigidbody::OnEnable() {
  world_ = engine().GetSystem<PhysicsWorld>();
  if (world_) world_->AddRigidbody(*this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->RemoveRigidbody(*this);
}

}  // namespace nox
