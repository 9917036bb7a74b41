#pragma once
#include "engine/ai/LineOfSight.h"

namespace nox {

// Line of sight from any world with a ray cast of the form
//   bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, Hit& hit) const
// (the physics world among them): sight is blocked when the ray from the eye
// to the target meets a collider on a layer of `layerMask` (the walls) first.
// Trigger volumes never block sight: the physics world's ray cast leaves
// them out unless asked for QueryTriggers::Collide.
// Holds the world by reference; both live as long as the engine.
template <class World, class Hit>
class RaycastLineOfSight final : public LineOfSight {
 public:
  RaycastLineOfSight(const World& world, int layerMask) : world_(world), layerMask_(layerMask) {}

  bool IsBlocked(Vector3 from, Vector3 to) const override {
    Vector3 d = to - from;
    float length = d.magnitude();
    if (length <= 1e-5f) return false;
    Hit hit;
    return world_.Raycast(from, d / length, length, layerMask_, hit);
  }

 private:
  const World& world_;
  int layerMask_;
};

}  // namespace nox
