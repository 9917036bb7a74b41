// The pairs found after each step: trigger overlaps (by the trigger pass) and solid contacts.
#include <algorithm>
#include <utility>
#include "engine/physics/internal/WorldState.h"

namespace nox {

namespace {

// A solid pair counts as touching once a contact point is closer than this
// (Bullet keeps points up to its breaking distance of about 0.02); it stays
// touching while the pair keeps any contact point.
constexpr float kTouchDistance = 0.005f;

}  // namespace

PairRecord PhysicsWorld::Impl::MakePair(Collider* x, Collider* y) {
  if (x->id_ > y->id_) std::swap(x, y);
  return {(uint64_t(x->id_) << 32) | y->id_, x, y, nullptr};
}

bool PhysicsWorld::Impl::NarrowOverlap(void* self, const TriggerPairs::Entry& a, const TriggerPairs::Entry& b) {
  return static_cast<Impl*>(self)->ConvexOverlap(a.object, b.object);
}

// This step's trigger reports, in key order, after any leaves already queued.
void PhysicsWorld::Impl::FindTriggerPairs() {
  const TriggerPairs::Sharing sharing{&pool(), self.settings_.sharedPairs, self.settings_.sharedColliders / 16};
  triggers.Step(self.settings_.analyticTriggerTests, &NarrowOverlap, this, events, sharing);
}

void PhysicsWorld::Impl::FindContacts() {
  scratch.clear();
  auto wasTouching = [this](uint64_t key) {
    auto it = std::lower_bound(contactPairs.begin(), contactPairs.end(), key,
                               [](const PairRecord& r, uint64_t k) { return r.key < k; });
    return it != contactPairs.end() && it->key == key;
  };
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    // The points were found before Bullet moved the bodies: bring them to the poses the step ended with.
    m->refreshContactPoints(o0->getWorldTransform(), o1->getWorldTransform());
    if (m->getNumContacts() == 0) continue;
    float nearest = m->getContactPoint(0).getDistance();
    for (int k = 1; k < m->getNumContacts(); ++k) nearest = std::min(nearest, m->getContactPoint(k).getDistance());
    PairRecord r = MakePair(ProxyOf(o0)->collider, ProxyOf(o1)->collider);
    r.source = m;
    if (nearest < kTouchDistance || wasTouching(r.key)) scratch.push_back(r);
  }
  std::sort(scratch.begin(), scratch.end(), [](const PairRecord& x, const PairRecord& y) { return x.key < y.key; });
  scratch.erase(std::unique(scratch.begin(), scratch.end(),
                            [](const PairRecord& x, const PairRecord& y) { return x.key == y.key; }),
                scratch.end());
  for (const PairRecord& r : scratch)
    if (!wasTouching(r.key)) AddCollisionEvent(r);
  contactPairs.swap(scratch);
}

void PhysicsWorld::Impl::AddCollisionEvent(const PairRecord& r) {
  const btPersistentManifold& m = *static_cast<const btPersistentManifold*>(r.source);
  bool aIsBody0 = ProxyOf(m.getBody0())->collider == r.a;
  CollisionRecord e;
  e.contactCount = static_cast<uint32_t>(m.getNumContacts());
  e.contactsA = static_cast<uint32_t>(contacts.size());
  e.contactsB = e.contactsA + e.contactCount;
  for (int side = 0; side < 2; ++side) {
    // Bullet's normal points from body 1 toward body 0.
    float toReceiver = (side == 0) == aIsBody0 ? 1.0f : -1.0f;
    for (int k = 0; k < m.getNumContacts(); ++k) {
      const btManifoldPoint& cp = m.getContactPoint(k);
      contacts.push_back({FromBt((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f),
                          FromBt(cp.m_normalWorldOnB) * toReceiver, cp.getDistance()});
    }
  }
  e.velocityOfBRelativeToA = StartVelocity(*r.b->proxy_) - StartVelocity(*r.a->proxy_);
  events.push_back({PhysicsEvent::kCollisionEnter, r.a, r.b, static_cast<uint32_t>(collisions.size())});
  collisions.push_back(e);
}

Vector3 PhysicsWorld::Impl::StartVelocity(const ColliderProxy& p) {
  if (!p.rigid) return {};
  return p.dynamic ? p.preVelocity : FromBt(p.rigid->getLinearVelocity());
}

}  // namespace nox
