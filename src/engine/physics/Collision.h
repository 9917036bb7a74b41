#pragma once
#include <span>

#include "engine/core/Vector3.h"

namespace nox {

class Collider;
class Rigidbody;

// One point where two solid colliders touch, seen from the collider that
// receives the report.
struct ContactPoint {
  Vector3 point;          // world position, midway between the two surfaces
  Vector3 normal;         // unit, pointing from the other collider toward this one
  float separation = 0;   // distance between the surfaces; negative while they overlap
};

// What a behaviour's OnCollisionEnter receives: the collider touched, its
// rigid body (null for level geometry) and the contact points. The contact
// list belongs to the physics world and is valid during the call only; copy
// what must be kept.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's rigid body, if it has one
  std::span<const ContactPoint> contacts;
  // Velocity of the other body minus this body's, at the start of the step
  // that brought them together (zero for colliders without a rigid body).
  Vector3 relativeVelocity;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int index) const { return contacts[static_cast<size_t>(index)]; }
};

}  // namespace nox
