#pragma once
// What single rays and ray batches share, and what a batch keeps per slice of
// its rays. Internal to the physics library.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

#include "engine/core/Vector3.h"

namespace nox {
class Collider;
}  // namespace nox

namespace nox::detail {

// Rays longer than this are cut to it (Bullet's tree walk needs an end point).
inline constexpr float kMaxRayLength = 1e5f;

// The closest hit on the layers of `layerMask`; trigger volumes only when asked.
struct RayResult final : btCollisionWorld::ClosestRayResultCallback {
  RayResult(const btVector3& from, const btVector3& to, int mask, bool triggers)
      : ClosestRayResultCallback(from, to), layerMask(mask), withTriggers(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!(proxy->m_collisionFilterGroup & layerMask)) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return withTriggers || o->hasContactResponse();
  }
  int layerMask;
  bool withTriggers;
};

// One slice of a batch's working memory, kept from batch to batch so that a
// batch allocates nothing once the slices have grown.
struct RayScratch {
  btAlignedObjectArray<const btDbvtNode*> stack;
  std::vector<uint32_t> triggerHits;
};

// What a ray of a batch found, without references (workers make none).
struct RayFound {
  bool hit = false;
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;
};

// Bullet's world ray test (btCollisionWorld::rayTest over btDbvtBroadphase)
// with the tree walk's stack given: the broadphase's two trees in Bullet's
// order, Bullet's own per-object test on each object the ray's box meets.
// Reads the trees and objects only, so rays may walk them on several threads
// at once while nothing changes them.
void WalkRay(const btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to, RayResult& result,
             btAlignedObjectArray<const btDbvtNode*>& stack);

}  // namespace nox::detail
