#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace nox {

class Collider;

// The closest hit of a ray cast.
struct RaycastHit {
  Vector3 point;              // world position of the hit
  Vector3 normal;             // unit surface normal at the hit, facing the ray's origin side
  float distance = 0;         // from the ray's origin to the point
  Ref<Collider> collider;     // reads as empty once that collider is destroyed
};

// Which colliders a query sees besides the solid ones.
enum class QueryTriggers {
  Ignore,   // solid colliders only
  Collide,  // trigger volumes too
};

}  // namespace nox
