#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

class btRigidBody;

namespace nox {

class Collider;
class PhysicsWorld;

enum class ForceMode : uint8_t {
  Force,           // newtons, spread over the next physics step (velocity += F / mass * dt)
  Acceleration,    // like Force, ignoring mass
  Impulse,         // at once: velocity += I / mass
  VelocityChange,  // at once: velocity += v
};

// A body simulated by physics. Its shape is the first enabled solid collider
// on its own scene object (a trigger when it has only triggers; mesh and plane
// colliders never move a body); the other colliders of the object follow it.
// Dynamic bodies are moved by gravity, forces and contacts and written back
// into the transform after each physics step; kinematic ones are moved by the
// game (transform or MovePosition) and push dynamic ones aside.
//
// Design values are read when the body joins the world; change them at run
// time through the setters. Velocities and forces set before the body has a
// collider are kept for it.
class Rigidbody final : public Component {
 public:
  Rigidbody() = default;
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float value);
  float drag() const { return drag_; }  // slows the linear velocity: v *= 1 / (1 + drag * dt) each step
  void SetDrag(float value);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float value);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool value);
  // Kinematic: moved only by code, not by forces, contacts or gravity.
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool value);
  // Keeps the body from turning under contacts and torques.
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool value);

  // World velocity; for a kinematic body, the one its last move gave it.
  Vector3 velocity() const;
  void SetVelocity(Vector3 value);
  Vector3 angularVelocity() const;  // radians per second about each world axis
  void SetAngularVelocity(Vector3 value);
  // The object's pose as the physics world has it.
  Vector3 position() const;
  Quaternion rotation() const;

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  // Moves the body to `position` in the next physics step. A kinematic body
  // (or one without a collider) is put there. A dynamic one is driven there:
  // for that step its velocity along the move is the one that gets there in
  // one step, so walls and other bodies still stop it; what it had across the
  // move (a fall, a push) goes on, and after the step what is left of the
  // drive is taken off again, so it does not slide on once the moves stop.
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);

  bool IsSleeping() const;
  void WakeUp();

  // The collider that gives this body its shape, while it is in the world.
  Collider* shapeCollider() const;

  void VisitFields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void Changed();
  btRigidBody* bullet() const;         // the Bullet body, while there is one
  btRigidBody* dynamicBullet() const;  // the same, when it is dynamic

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool freezeRotation_ = false;

  // State kept while the body has no Bullet body (and across rebuilds).
  Vector3 velocity_{};
  Vector3 angularVelocity_{};
  Vector3 force_{};     // accumulated until the next step
  Vector3 torque_{};
  Vector3 moveTarget_{};
  Quaternion rotateTarget_{};
  bool hasMoveTarget_ = false;
  bool hasRotateTarget_ = false;

  PhysicsWorld* world_ = nullptr;  // set while enabled
  bool attached_ = false;          // taking part in the simulation
  Collider* shape_ = nullptr;      // the collider that carries the Bullet body
  uint32_t id_ = 0;
};

}  // namespace nox
