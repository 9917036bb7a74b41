// Ray batches. Bullet's broadphase ray test keeps one walk stack in the
// broadphase, so it cannot run on two threads at once; a batch walks the same
// trees itself, with a stack per slice of rays, and answers each ray exactly
// as the single Raycast does.
#include <algorithm>

#include "engine/physics/internal/WorldState.h"

namespace nox {

namespace detail {

namespace {

// btCollisionWorld's broadphase ray callback, for a leaf the ray's box meets:
// nothing more once a hit at the ray's origin is known, else Bullet's own
// test of the object when the result wants it.
struct LeafTest final : btDbvt::ICollide {
  LeafTest(const btTransform& f, const btTransform& t, RayResult& r) : from(f), to(t), result(r) {}
  void Process(const btDbvtNode* leaf) override {
    if (result.m_closestHitFraction == btScalar(0)) return;
    btBroadphaseProxy* proxy = static_cast<btDbvtProxy*>(leaf->data);
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result.needsCollision(object->getBroadphaseHandle())) return;
    btCollisionWorld::rayTestSingle(from, to, object, object->getCollisionShape(), object->getWorldTransform(),
                                    result);
  }
  const btTransform& from;
  const btTransform& to;
  RayResult& result;
};

}  // namespace

void WalkRay(const btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to, RayResult& result,
             btAlignedObjectArray<const btDbvtNode*>& stack) {
  btTransform fromPose, toPose;
  fromPose.setIdentity();
  fromPose.setOrigin(from);
  toPose.setIdentity();
  toPose.setOrigin(to);
  // The ray's slopes as Bullet's callback computes them, so the walk meets
  // exactly the boxes Bullet's own walk meets.
  btVector3 direction = to - from;
  direction.normalize();
  btVector3 inverse;
  unsigned int signs[3];
  for (int k = 0; k < 3; ++k) {
    inverse[k] = direction[k] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[k];
    signs[k] = inverse[k] < btScalar(0);
  }
  const btScalar lambdaMax = direction.dot(to - from);
  const btVector3 none(0, 0, 0);
  LeafTest test(fromPose, toPose, result);
  for (const btDbvt& set : broadphase.m_sets)
    set.rayTestInternal(set.m_root, from, to, inverse, signs, lambdaMax, none, none, stack, test);
}

}  // namespace detail

void PhysicsWorld::RaycastBatch(std::span<const RaycastCommand> rays, std::span<RaycastResult> results) const {
  impl_->RaycastBatch(rays, results);
}

// The rays go in consecutive slices, a few per thread, each with its own
// scratch; the answers are written back in order on this thread.
void PhysicsWorld::Impl::RaycastBatch(std::span<const RaycastCommand> rays, std::span<RaycastResult> results) {
  const size_t n = std::min(rays.size(), results.size());
  if (rayFound.size() < n) rayFound.resize(n);
  WorkerPool& workers = pool();
  const bool shared = workers.threads() > 1 && n >= std::max<size_t>(self.settings_.sharedRays, 2);
  const size_t slices = shared ? static_cast<size_t>(workers.threads()) * 4 : 1;
  if (rayScratch.size() < slices) rayScratch.resize(slices);
  const size_t perSlice = (n + slices - 1) / slices;
  workers.For(slices, 1, [&](size_t first, size_t last) {
    for (size_t s = first; s < last; ++s)
      for (size_t i = s * perSlice, end = std::min(n, i + perSlice); i < end; ++i)
        CastInBatch(rays[i], rayScratch[s], rayFound[i]);
  });
  for (size_t i = 0; i < n; ++i) {
    const detail::RayFound& f = rayFound[i];
    RaycastResult& r = results[i];
    r.hit = f.hit;
    if (!f.hit) continue;
    r.info.point = f.point;
    r.info.normal = f.normal;
    r.info.distance = f.distance;
    r.info.collider = f.collider;
  }
}

// Raycast's steps, with the batch's walk in place of Bullet's world ray test.
void PhysicsWorld::Impl::CastInBatch(const RaycastCommand& ray, detail::RayScratch& scratch,
                                     detail::RayFound& found) const {
  found.hit = false;
  const Vector3 dir = ray.direction.normalized();
  const float length = std::min(ray.maxDistance, kMaxRayLength);
  if (dir.sqrMagnitude() == 0 || !(length > 0)) return;
  const btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * length);
  const bool withTriggers = ray.triggers == QueryTriggers::Collide;
  RayResult result(from, to, ray.layerMask, withTriggers);
  detail::WalkRay(broadphase, from, to, result, scratch.stack);
  if (withTriggers) RayTestTriggers(ray.origin, dir, length, result, scratch.triggerHits);
  if (!result.hasHit()) return;
  found.hit = true;
  found.point = FromBt(result.m_hitPointWorld);
  found.normal = FromBt(result.m_hitNormalWorld).normalized();
  found.distance = result.m_closestHitFraction * length;
  found.collider = ProxyOf(result.m_collisionObject)->collider;
}

}  // namespace nox
