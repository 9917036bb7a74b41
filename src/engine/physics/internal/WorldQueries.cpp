// Queries of the world: rays and sphere overlaps, Bullet's objects and the
// triggers kept outside its world.
#include <algorithm>

#include "engine/physics/internal/WorldState.h"

namespace nox {

namespace {

struct OverlapResult final : btCollisionWorld::ContactResultCallback {
  // A yes to each proxy leaves filtering to OverlapSphere, which has checked layers and triggers
  // before a pair gets here.
  bool hit = false;
  bool needsCollision(btBroadphaseProxy*) const override { return true; }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // A negative distance means penetration, so shapes that merely touch at distance 0 do not
    // overlap. Later points cannot clear a hit.
    if (cp.getDistance() < 0) hit = true;
    return 0;
  }
};

// Gathers proxies whose bounding boxes meet the query's box. Returning true keeps the walk going,
// and the exact test comes later.
struct AabbCollect final : btBroadphaseAabbCallback {
  explicit AabbCollect(std::vector<ColliderProxy*>& o) : out(o) {}
  bool process(const btBroadphaseProxy* proxy) override {
    out.push_back(ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
    return true;
  }
  std::vector<ColliderProxy*>& out;
};

}  // namespace

bool PhysicsWorld::Impl::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                 RaycastHit& hit, QueryTriggers queryTriggers) {
  Vector3 dir = direction.normalized();
  float length = std::min(maxDistance, kMaxRayLength);
  // Written as a negation so that a NaN distance is refused along with zero and negative ones.
  if (dir.sqrMagnitude() == 0 || !(length > 0)) return false;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  RayResult result(from, to, layerMask, queryTriggers == QueryTriggers::Collide);
  world.rayTest(from, to, result);
  // Triggers outside Bullet's world are missed by rayTest, so a second pass feeds them into the
  // same result.
  if (queryTriggers == QueryTriggers::Collide) RayTestTriggers(origin, dir, length, result, triggerHits);
  if (!result.hasHit()) return false;
  hit.point = FromBt(result.m_hitPointWorld);
  hit.normal = FromBt(result.m_hitNormalWorld).normalized();
  // The fraction runs along the clamped ray, not maxDistance: with length 20, a hit at 0.25 is 5
  // units away.
  hit.distance = result.m_closestHitFraction * length;
  hit.collider = ProxyOf(result.m_collisionObject)->collider;
  return true;
}

size_t PhysicsWorld::Impl::OverlapSphere(Vector3 center, float radius, int layerMask, std::vector<Collider*>& out,
                                         QueryTriggers queryTriggers) {
  out.clear();
  // Refuses negative and NaN radii, with out already emptied; zero passes and tests a point.
  if (!(radius >= 0)) return 0;
  candidates.clear();
  AabbCollect collect(candidates);
  btVector3 r(radius, radius, radius);
  // The box only narrows the search: for radius 2 its corners lie about 3.46 from the centre,
  // outside the sphere.
  broadphase.aabbTest(ToBt(center) - r, ToBt(center) + r, collect);
  if (queryTriggers == QueryTriggers::Collide)
    AddTriggersInBox(center - Vector3(radius, radius, radius), center + Vector3(radius, radius, radius));
  bool queryReady = false;
  for (ColliderProxy* p : candidates) {
    if (!LayerMask::Contains(layerMask, p->layer)) continue;
    if (p->collider->isTrigger() && queryTriggers == QueryTriggers::Ignore) continue;
    bool decided;
    // The stored world shape settles the cases it can; when decided comes back false, hit is
    // replaced by Bullet's answer.
    bool hit = detail::SphereOverlaps(center, radius, triggers.entry(p->entry).shape, decided);
    if (!decided) {
      // The sphere is the same for all candidates, so it is set up once, and only if one needs
      // Bullet.
      if (!queryReady) {
        querySphere.setUnscaledRadius(std::max(radius, 1e-4f));
        queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
        queryReady = true;
      }
      hit = ConvexOverlap(&queryObject, p->object.get());
    }
    if (hit) out.push_back(p->collider);
  }
  // Sorting by id keeps the result's order independent of the broadphase walk.
  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->id_ < b->id_; });
  return out.size();
}

bool PhysicsWorld::Impl::ConvexOverlap(btCollisionObject* a, btCollisionObject* b) {
  OverlapResult result;
  world.contactPairTest(a, b, result);
  return result.hit;
}

// Null for objects in Bullet's world, which its own queries already find; this keeps triggers from
// being reported twice.
ColliderProxy* PhysicsWorld::Impl::OutsideWorld(const TriggerPairs::Entry& e) {
  ColliderProxy* p = ProxyOf(e.object);
  return p && !p->inWorld ? p : nullptr;
}

void PhysicsWorld::Impl::RayTestTriggers(Vector3 origin, Vector3 dir, float length, RayResult& result,
                                         std::vector<uint32_t>& hits) const {
  triggers.TriggersOnRay(origin, dir, length, hits);
  btTransform from(btQuaternion::getIdentity(), result.m_rayFromWorld);
  btTransform to(btQuaternion::getIdentity(), result.m_rayToWorld);
  for (uint32_t slot : hits) {
    const TriggerPairs::Entry& e = triggers.entry(slot);
    // rayTestSingle does not consult the callback's filter as rayTest does, so the layer mask is
    // applied here.
    if (!OutsideWorld(e) || !(e.group & result.layerMask)) continue;
    btCollisionWorld::rayTestSingle(from, to, e.object, e.object->getCollisionShape(), e.object->getWorldTransform(),
                                    result);
  }
}

// Appends to candidates, so OverlapSphere must clear that list first; triggerHits is scratch
// shared with Raycast.
void PhysicsWorld::Impl::AddTriggersInBox(Vector3 lo, Vector3 hi) {
  triggers.TriggersInBox(lo, hi, triggerHits);
  for (uint32_t slot : triggerHits)
    if (ColliderProxy* p = OutsideWorld(triggers.entry(slot))) candidates.push_back(p);
}

}  // namespace nox
