#pragma once
#include "engine/physics/Collider.h"

namespace nox {

// An infinite flat ground: the plane through the object's position (plus
// `center`) facing the object's up axis; everything below it is inside.
// Much cheaper than a large box. Never moves under physics.
class PlaneCollider final : public Collider {
 public:
  PlaneCollider() : Collider(Kind::Plane) {}
};

}  // namespace nox
