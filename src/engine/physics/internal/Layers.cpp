// Layers and the collision matrix, as Bullet and the trigger pass see them.
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/internal/WorldState.h"

namespace nox {

// The layers Bullet's broadphase pairs a collider with: none for a trigger.
int PhysicsWorld::Impl::BulletMask(const ColliderProxy& p) const {
  return p.collider->isTrigger() ? 0 : self.layers_.CollisionMask(p.layer);
}

void PhysicsWorld::Impl::WarnLayer(const Collider& c) {
  self.engine_.log().Warning("'" + c.sceneObject().name + "' is on layer " + std::to_string(c.sceneObject().layer) +
                             ", outside 0..31; physics treats it as layer 0");
}

// The layer matrix changed: objects whose mask changed get their pairs found
// anew (each refresh walks Bullet's whole pair list, so only those).
void PhysicsWorld::Impl::RefilterAll() {
  for (auto& p : proxies) {
    triggers.SetMask(p->entry, self.layers_.CollisionMask(p->layer));
    if (!p->inWorld) continue;
    btBroadphaseProxy* bp = p->object->getBroadphaseHandle();
    int mask = BulletMask(*p);
    if (bp->m_collisionFilterMask == mask) continue;
    bp->m_collisionFilterMask = mask;
    world.refreshBroadphaseProxy(p->object.get());
  }
}

}  // namespace nox
