#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/WorldState.h"

// The facade: the system's public calls, and a step's duties in their order.
// Each duty lives in its own file under internal/ (see WorldState.h).
namespace nox {

namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

// ---------------------------------------------------------------------------
// The system
// ---------------------------------------------------------------------------
PhysicsWorld::PhysicsWorld(Engine& engine, PhysicsSettings settings)
    : engine_(engine), settings_(settings), impl_(std::make_unique<Impl>(*this)) {
  impl_->world.setGravity(ToBt(settings_.gravity));
  impl_->collisionVersion = layers_.collisionVersion();
}

PhysicsWorld::~PhysicsWorld() {
  // Components normally leave before the systems go; cut the links of any left.
  for (auto& p : impl_->proxies) {
    impl_->Unlink(*p);
    p->collider->proxy_ = nullptr;
    p->collider->world_ = nullptr;
  }
  for (Rigidbody* rb : impl_->bodies) {
    rb->world_ = nullptr;
    rb->shape_ = nullptr;
  }
  for (ConstantForce* f : impl_->forces) f->world_ = nullptr;
}

Vector3 PhysicsWorld::gravity() const { return FromBt(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(Vector3 value) {
  settings_.gravity = value;
  impl_->world.setGravity(ToBt(value));
}

bool PhysicsWorld::LoadLayerSettings(const std::string& path) { return layers_.LoadFile(path, engine_.log()); }

void PhysicsWorld::PhysicsStep(float dt) {
  Impl& m = *impl_;
  const bool profile = settings_.profile;
  auto mark = [profile](Clock::time_point& at) {
    if (!profile) return 0.0;
    auto now = Clock::now();
    double s = std::chrono::duration<double>(now - at).count();
    at = now;
    return s;
  };
  Clock::time_point at = profile ? Clock::now() : Clock::time_point();
  stats_.reports = 0;

  // 1. What the game changed since the last step goes into Bullet.
  if (m.collisionVersion != layers_.collisionVersion()) {
    m.collisionVersion = layers_.collisionVersion();
    m.RefilterAll();
  }
  m.MoveKinematic();
  m.SyncAll();
  m.ApplyMotion(dt);
  stats_.syncSeconds = mark(at);

  // 2. One Bullet step of exactly dt.
  if (dt > 0) m.world.stepSimulation(dt, 0, dt);
  stats_.bulletSeconds = mark(at);

  // 3. Bodies into transforms, then whatever follows them (child colliders,
  // triggers on the body). Nothing else has moved since the sync before the
  // step (no game code ran), so with no body moved there is nothing to follow.
  if (m.ReadBack()) m.SyncAll();
  stats_.readbackSeconds = mark(at);

  // 4. Trigger overlaps and solid contacts at the poses the step ended with.
  m.FindTriggerPairs();
  m.FindContacts();
  stats_.pairSeconds = mark(at);

  // 5. Reports.
  m.DispatchAll();
  stats_.dispatchSeconds = mark(at);

  stats_.colliders = m.proxies.size();
  stats_.broadphasePairs = static_cast<size_t>(m.world.getPairCache()->getNumOverlappingPairs());
  stats_.triggerCandidates = m.triggers.candidates();
  stats_.triggerPairs = m.triggers.overlaps();
  stats_.contactPairs = m.contactPairs.size();
}

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------
bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit& hit,
                           QueryTriggers triggers) const {
  return impl_->Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                           QueryTriggers triggers) const {
  RaycastHit hit;
  return Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

size_t PhysicsWorld::OverlapSphere(Vector3 center, float radius, int layerMask, std::vector<Collider*>& out,
                                   QueryTriggers triggers) const {
  return impl_->OverlapSphere(center, radius, layerMask, out, triggers);
}

// ---------------------------------------------------------------------------
// Components joining and leaving
// ---------------------------------------------------------------------------
void PhysicsWorld::AddCollider(Collider& c) {
  if (c.proxy_) return;
  Impl& m = *impl_;
  if (c.id_ == 0) c.id_ = m.nextColliderId++;
  std::unique_ptr<ColliderProxy> owned = m.TakeProxy();
  ColliderProxy& p = *owned;
  p.collider = &c;
  p.sceneObject = &c.sceneObject();
  p.transform = &c.transform();
  p.entry = m.triggers.Add(&c, c.id_);
  p.slot = m.proxies.size();
  m.proxies.push_back(std::move(owned));
  c.proxy_ = &p;
  if (Rigidbody* rb = m.OwnBody(c)) m.RebuildBody(*rb);
  else m.Build(p);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  Impl& m = *impl_;
  ColliderProxy* p = c.proxy_;
  if (!p) return;
  m.EndPairs(c);
  m.WakeTouching(*p);
  Rigidbody* carried = p->body;
  m.Unlink(*p);
  c.proxy_ = nullptr;
  c.listenersBodyKnown_ = false;  // out of the world its body is looked up through its parents
  size_t slot = p->slot;
  std::unique_ptr<ColliderProxy> gone = std::move(m.proxies[slot]);
  if (slot + 1 != m.proxies.size()) {
    m.proxies[slot] = std::move(m.proxies.back());
    m.proxies[slot]->slot = slot;
  }
  m.proxies.pop_back();
  m.ReleaseProxy(std::move(gone));
  if (carried) m.RebuildBody(*carried);  // another collider of the object may carry it now
}

void PhysicsWorld::ColliderChanged(Collider& c) {
  Impl& m = *impl_;
  if (!c.proxy_) return;
  if (Rigidbody* rb = m.OwnBody(c)) m.RebuildBody(*rb);
  else m.Build(*c.proxy_);
}

void PhysicsWorld::ColliderDestroyed(Collider& c) {
  Impl& m = *impl_;
  RemoveCollider(c);
  if (m.dispatching) return;
  // Leaves still waiting for the next step go out now, while both colliders exist.
  for (size_t i = 0; i < m.events.size(); ++i) {
    PhysicsEvent e = m.events[i];
    if (e.a != &c && e.b != &c) continue;
    m.events[i].kind = PhysicsEvent::kNone;
    m.dispatching = true;
    ++m.dispatchSerial;
    m.Dispatch(e);
    m.dispatching = false;
  }
  std::erase_if(m.events, [](const PhysicsEvent& e) { return e.kind == PhysicsEvent::kNone; });
}

void PhysicsWorld::AddRigidbody(Rigidbody& body) {
  Impl& m = *impl_;
  if (body.attached_) return;
  if (body.id_ == 0) body.id_ = m.nextBodyId++;
  body.attached_ = true;
  m.bodies.push_back(&body);
  m.RebuildBody(body);
  m.RefreshOwners(body.sceneObject());
}

void PhysicsWorld::RemoveRigidbody(Rigidbody& body) {
  Impl& m = *impl_;
  if (!body.attached_) return;
  body.attached_ = false;
  std::erase(m.bodies, &body);
  m.RebuildBody(body);
  m.RefreshOwners(body.sceneObject());
}

void PhysicsWorld::RigidbodyChanged(Rigidbody& body) {
  if (body.attached_) impl_->RebuildBody(body);
}

void PhysicsWorld::AddConstantForce(ConstantForce& f) {
  if (std::find(impl_->forces.begin(), impl_->forces.end(), &f) == impl_->forces.end()) impl_->forces.push_back(&f);
}

void PhysicsWorld::RemoveConstantForce(ConstantForce& f) { std::erase(impl_->forces, &f); }

}  // namespace nox
