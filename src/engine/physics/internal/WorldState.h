#pragma once
// The physics world's state and its duties, one source file each:
//   ColliderBuild.cpp   colliders into Bullet objects (shapes, bodies, owners)
//   BulletSync.cpp      what the game moved, into Bullet before the step
//   ReadBack.cpp        bodies into transforms after the step
//   ContactPairs.cpp    the trigger pass and the solid contacts after the step
//   ReportDelivery.cpp  the reports, to the behaviours that listen
//   WorldQueries.cpp    rays and sphere overlaps
//   Layers.cpp          layers and the collision matrix
// PhysicsWorld.cpp is the facade that runs them in a step's order. Internal
// to the physics library.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/WorkerPool.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/BulletArena.h"
#include "engine/physics/internal/PhysicsEvent.h"
#include "engine/physics/internal/Proxy.h"
#include "engine/physics/internal/RayBatch.h"
#include "engine/physics/internal/TriggerPairs.h"

namespace nox {

class Behaviour;
class Component;
class SceneObject;

namespace detail {

inline ColliderProxy* ProxyOf(const btCollisionObject* o) { return static_cast<ColliderProxy*>(o->getUserPointer()); }

// Starts loading `lines` cache lines from `p`: a hint for walks over objects
// that lie apart in memory. Nothing is read, so a stale address is harmless.
// The empty asm marks the hint as an effect: GCC counts a prefetch as none,
// judged a function that only prefetches (PrefetchForDispatch) free of
// effects and dropped every call to it.
inline void PrefetchLines(const void* p, int lines) {
  for (int i = 0; i < lines; ++i) {
    const char* line = static_cast<const char*>(p) + 64 * i;
    __builtin_prefetch(line);
    asm volatile("" : : "r"(line));
  }
}

inline int ClampLayer(int layer) { return layer >= 0 && layer < LayerMask::kLayerCount ? layer : 0; }

// World position, rotation and scale in one walk up the parent chain (the
// transform's own accessors walk it once each, through matrices). Reads local
// values only, never the transforms' world caches.
struct WorldPose {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
};
inline WorldPose PoseOf(const Transform& t) {
  WorldPose w{t.localPosition(), t.localRotation(), t.localScale()};
  for (const Transform* a = t.parent(); a; a = a->parent()) {
    Vector3 s = a->localScale();
    Quaternion q = a->localRotation();
    w.position = a->localPosition() + q * Vector3::Scale(s, w.position);
    w.rotation = q * w.rotation;
    w.scale = Vector3::Scale(s, w.scale);
  }
  return w;
}

// Changes with any local change of the transform or of an ancestor, and with re-parenting.
inline uint64_t ChainVersion(const Transform& t) {
  uint64_t v = 0;
  for (const Transform* x = &t; x; x = x->parent()) v = v * 0x100000001B3ull + x->version() + 1;
  return v;
}

// Pairs of layers the matrix switches off, pairs of fixed objects, and a body
// with its own colliders never reach the narrowphase.
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (o0->isStaticObject() && o1->isStaticObject()) return false;
    int owner = o0->getUserIndex2();
    return owner == 0 || owner != o1->getUserIndex2();
  }
};

// A pair of colliders, the one made first in `a`; `key` orders pairs stably.
struct PairRecord {
  uint64_t key;
  Collider* a;
  Collider* b;
  // The contact's manifold this step, valid during the pass only.
  void* source;
};

// What a collision enter tells both sides.
struct CollisionRecord {
  uint32_t contactsA = 0;  // a's view of the contacts in Impl::contacts, then b's
  uint32_t contactsB = 0;
  uint32_t contactCount = 0;
  Vector3 velocityOfBRelativeToA;
};

// What a pass over the colliders found for one of them on a worker thread,
// applied afterwards on the calling thread in the colliders' order.
struct PoseUpdate {
  enum Kind : uint8_t { kSame, kMoved, kRebuild, kNonFinite };
  PoseUpdate() {}  // uninitialised: every pass writes `kind` first
  Kind kind;
  uint64_t version;     // sync: the transform chain's version
  Vector3 position;     // read-back: the transform's new world pose
  Quaternion rotation;
  Vector3 lo, hi;       // the shape's bounds at its new pose
  WorldShape shape;     // and its world shape, for the trigger entry
};

}  // namespace detail

// The implementation's files name these without their namespace; this header
// is read by those files only.
using detail::ChainVersion;
using detail::ClampLayer;
using detail::ColliderProxy;
using detail::CollisionRecord;
using detail::FromBt;
using detail::kMaxRayLength;
using detail::PairRecord;
using detail::PhysicsEvent;
using detail::PoseOf;
using detail::ProxyOf;
using detail::RayResult;
using detail::ToBt;
using detail::TriggerPairs;
using detail::WorldPose;
using detail::WorldShape;

struct PhysicsWorld::Impl {
  using ColliderProxy = detail::ColliderProxy;
  using WorldPose = detail::WorldPose;
  using PairRecord = detail::PairRecord;
  using PhysicsEvent = detail::PhysicsEvent;
  using TriggerPairs = detail::TriggerPairs;
  using WorldShape = detail::WorldShape;
  using PoseUpdate = detail::PoseUpdate;
  // Colliders per range handed to a worker in the sync and read-back passes.
  size_t PassGrain() const { return std::max<size_t>(self.settings_.sharedColliders / 2, 1); }

  explicit Impl(PhysicsWorld& owner);
  ~Impl();

  // ---- building (ColliderBuild.cpp) ----
  std::unique_ptr<ColliderProxy> TakeProxy();
  void ReleaseProxy(std::unique_ptr<ColliderProxy> p);
  Rigidbody* OwnBody(const Collider& c) const;
  Rigidbody* FindOwner(const Collider& c) const;
  Collider* ElectShape(Rigidbody& rb) const;
  void MakeShape(ColliderProxy& p);
  static btTransform ShapePose(const ColliderProxy& p, const WorldPose& w) {
    return btTransform(detail::ToBt(w.rotation), detail::ToBt(w.position + w.rotation * p.offset));
  }
  void Build(ColliderProxy& p);
  void Unlink(ColliderProxy& p);
  void RebuildBody(Rigidbody& rb);
  void RefreshOwners(SceneObject& object);
  void EndPairs(Collider& c);
  void WakeTouching(const ColliderProxy& p);

  // ---- into Bullet before the step (BulletSync.cpp) ----
  void UpdateWorldShape(ColliderProxy& p, const btTransform& tr);
  void UpdateWorldShape(ColliderProxy& p, const btTransform& tr, const btVector3& lo, const btVector3& hi);
  static void WorldShapeOf(const ColliderProxy& p, const btTransform& tr, WorldShape& w);
  void SyncAll();
  void PrefetchForSync(size_t i, size_t end) const;
  void PlanSync(ColliderProxy& p, PoseUpdate& u);
  void ApplySync(ColliderProxy& p, const PoseUpdate& u);
  static void ShapeAt(const ColliderProxy& p, const btTransform& pose, PoseUpdate& u);
  void MoveKinematic();
  void ApplyMotion(float dt);
  static void SkipGyroscopeWhenStill(btRigidBody& body);
  static Vector3 Drive(Vector3 own, Vector3 move);

  // ---- out of Bullet after the step (ReadBack.cpp) ----
  static Vector3 Undrive(Vector3 after, Vector3 move);
  static Quaternion RotationOf(ColliderProxy& p, const btMatrix3x3& m);
  static bool Finite(Vector3 v);
  static bool Finite(Quaternion q);
  void ResetNonFinite(ColliderProxy& p);
  bool ReadBack();
  void PlanReadBack(ColliderProxy& p, PoseUpdate& u);
  void ApplyReadBack(ColliderProxy& p, const PoseUpdate& u);

  // ---- pairs after the step (ContactPairs.cpp) ----
  static PairRecord MakePair(Collider* x, Collider* y);
  static bool NarrowOverlap(void* self, const TriggerPairs::Entry& a, const TriggerPairs::Entry& b);
  void FindTriggerPairs();
  void FindContacts();
  void AddCollisionEvent(const PairRecord& r);
  static Vector3 StartVelocity(const ColliderProxy& p);

  // ---- reports (ReportDelivery.cpp) ----
  void ListListeners(Collider& c);
  template <class F>
  void Deliver(Collider& receiver, unsigned callbackBit, const char* callback, F&& call);
  void Dispatch(const PhysicsEvent& e);
  void DispatchStay(const PhysicsEvent& e);
  void PrefetchForDispatch(size_t i) const;
  static void PrefetchDelivery(const Collider& c);
  static void PrefetchListeners(const Collider& c, const Collider& partner);
  void PrefetchListing(const Collider& c) const;
  void DispatchAll();

  // ---- queries (WorldQueries.cpp) ----
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit& hit,
               QueryTriggers queryTriggers);
  size_t OverlapSphere(Vector3 center, float radius, int layerMask, std::vector<Collider*>& out,
                       QueryTriggers queryTriggers);
  bool ConvexOverlap(btCollisionObject* a, btCollisionObject* b);
  static ColliderProxy* OutsideWorld(const TriggerPairs::Entry& e);
  void RayTestTriggers(Vector3 origin, Vector3 dir, float length, detail::RayResult& result,
                       std::vector<uint32_t>& hits) const;
  void AddTriggersInBox(Vector3 lo, Vector3 hi);

  // ---- ray batches (RayBatch.cpp) ----
  void RaycastBatch(std::span<const RaycastCommand> rays, std::span<RaycastResult> results);
  void CastInBatch(const RaycastCommand& ray, detail::RayScratch& scratch, detail::RayFound& found) const;

  // ---- layers (Layers.cpp) ----
  int BulletMask(const ColliderProxy& p) const;
  void WarnLayer(const Collider& c);
  void RefilterAll();

  WorkerPool& pool() const { return self.engine_.workers(); }

  PhysicsWorld& self;
  detail::BulletArenaUser arenaUser;  // before any Bullet member is made
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  // Pairs kept in the proxies' id order, whatever order the broadphase
  // trees' walk finds them in (with the arena, see BulletArena.h).
  btSortedOverlappingPairCache pairCache;
  btDbvtBroadphase broadphase{&pairCache};
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  detail::PairFilter filter;

  std::vector<std::unique_ptr<ColliderProxy>> proxies;  // colliders in the simulation
  std::vector<std::unique_ptr<ColliderProxy>> spareProxies;  // of removed colliders, for the next ones
  std::vector<Rigidbody*> bodies;                        // rigid bodies in the simulation
  std::vector<ConstantForce*> forces;
  uint32_t nextColliderId = 1;
  uint32_t nextBodyId = 1;
  uint64_t collisionVersion = 0;

  using PairList = std::vector<PairRecord, detail::NoInitAllocator<PairRecord>>;
  PairList contactPairs;  // touching after the last step, sorted by key
  PairList scratch;
  TriggerPairs triggers;                        // every collider's entry; the trigger overlaps
  std::vector<uint32_t> triggerHits;            // query scratch
  detail::EventList events;  // reports waiting for dispatch, in order
  std::vector<ContactPoint> contacts;
  std::vector<detail::CollisionRecord> collisions;  // of the collision enters in `events`
  bool dispatching = false;
  uint64_t dispatchSerial = 0;

  std::vector<PoseUpdate, detail::NoInitAllocator<PoseUpdate>> updates;  // per collider, in the sync passes
  std::vector<ColliderProxy*> candidates;  // query scratch
  std::vector<detail::RayScratch> rayScratch;  // a ray batch's, one per slice
  std::vector<detail::RayFound> rayFound;      // a ray batch's, one per ray
  btSphereShape querySphere{1.0f};
  btCollisionObject queryObject;
};

}  // namespace nox
