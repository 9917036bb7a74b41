// Colliders into Bullet objects: their shapes, bodies and the bodies they move with.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/internal/WorldState.h"

namespace nox {

namespace {

constexpr float kBroadphasePrediction = 0.5f;
constexpr size_t kSpareProxies = 256;

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Bullet's narrowphase runs only for pairs with a dynamic body. Every pair is
// solid: triggers have an empty pair mask in Bullet, and their overlaps are
// found after the step, at the poses it ended with (see TriggerPairs).
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& owner) : self(owner) {
  // Moving leaves get bounds a quarter of their size larger along their motion,
  // so that walking bodies are not taken out of the tree and put back every step.
  broadphase.m_prediction = kBroadphasePrediction;
  world.setForceUpdateAllAabbs(false);
  world.getPairCache()->setOverlapFilterCallback(&filter);
  dispatcher.setNearCallback(&NearCallback);
  queryObject.setCollisionShape(&querySphere);
}

PhysicsWorld::Impl::~Impl() {
  for (auto& p : proxies) Unlink(*p);
}

// Records of removed colliders are kept, emptied, for the colliders added
// next: bolts come and go every few frames, and need not allocate one each.
std::unique_ptr<ColliderProxy> PhysicsWorld::Impl::TakeProxy() {
  if (spareProxies.empty()) return std::make_unique<ColliderProxy>();
  std::unique_ptr<ColliderProxy> p = std::move(spareProxies.back());
  spareProxies.pop_back();
  return p;
}

void PhysicsWorld::Impl::ReleaseProxy(std::unique_ptr<ColliderProxy> p) {
  if (spareProxies.size() >= kSpareProxies) return;
  std::destroy_at(p.get());  // its Bullet shape and mesh go now, as before
  std::construct_at(p.get());
  spareProxies.push_back(std::move(p));
}

Rigidbody* PhysicsWorld::Impl::OwnBody(const Collider& c) const {
  Rigidbody* rb = c.GetComponent<Rigidbody>();
  return rb && rb->attached_ && rb->world_ == &self ? rb : nullptr;
}

Rigidbody* PhysicsWorld::Impl::FindOwner(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    Rigidbody* rb = t->sceneObject().GetComponent<Rigidbody>();
    if (rb && rb->attached_ && rb->world_ == &self) return rb;
  }
  return nullptr;
}

// The collider that gives a body its shape: the first solid one on its
// object, or else the first trigger; never a mesh or a plane.
Collider* PhysicsWorld::Impl::ElectShape(Rigidbody& rb) const {
  Collider* trigger = nullptr;
  for (const auto& comp : rb.sceneObject().components()) {
    auto* c = dynamic_cast<Collider*>(comp.get());
    if (!c || !c->proxy_ || c->kind() == Collider::Kind::Mesh || c->kind() == Collider::Kind::Plane) continue;
    if (!c->isTrigger()) return c;
    if (!trigger) trigger = c;
  }
  return trigger;
}

void PhysicsWorld::Impl::MakeShape(ColliderProxy& p) {
  Collider& c = *p.collider;
  Vector3 s = Abs(p.scale);
  p.offset = Vector3::Scale(c.center(), p.scale);
  p.mesh.reset();
  p.meshVertices.clear();
  p.meshIndices.clear();
  switch (c.kind()) {
    case Collider::Kind::Box: {
      auto& box = static_cast<BoxCollider&>(c);
      p.half = Vector3::Max(Vector3::Scale(Abs(box.size()), s) * 0.5f, Vector3(1e-4f, 1e-4f, 1e-4f));
      p.shape = std::make_unique<btBoxShape>(ToBt(p.half));
      break;
    }
    case Collider::Kind::Sphere: {
      auto& sphere = static_cast<SphereCollider&>(c);
      p.radius = std::max(std::fabs(sphere.radius()) * std::max({s.x, s.y, s.z}), 1e-4f);
      p.halfSegment = 0;
      p.shape = std::make_unique<btSphereShape>(p.radius);
      break;
    }
    case Collider::Kind::Capsule: {
      auto& capsule = static_cast<CapsuleCollider&>(c);
      int axis = std::clamp(capsule.direction(), 0, 2);
      float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
      float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
      p.radius = std::max(std::fabs(capsule.radius()) * across, 1e-4f);
      float segment = std::max(std::fabs(capsule.height()) * along - 2.0f * p.radius, 0.0f);
      p.halfSegment = segment * 0.5f;
      if (axis == 0) p.shape = std::make_unique<btCapsuleShapeX>(p.radius, segment);
      else if (axis == 1) p.shape = std::make_unique<btCapsuleShape>(p.radius, segment);
      else p.shape = std::make_unique<btCapsuleShapeZ>(p.radius, segment);
      break;
    }
    case Collider::Kind::Mesh: {
      auto& meshCollider = static_cast<MeshCollider&>(c);
      const auto& verts = meshCollider.vertices();
      const auto& tris = meshCollider.triangles();
      for (Vector3 v : verts) {
        Vector3 w = Vector3::Scale(v, p.scale);
        p.meshVertices.insert(p.meshVertices.end(), {w.x, w.y, w.z});
      }
      size_t dropped = tris.size() % 3;
      for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        int a = tris[i], b = tris[i + 1], d = tris[i + 2];
        int n = static_cast<int>(verts.size());
        if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) {
          dropped += 3;
          continue;
        }
        p.meshIndices.insert(p.meshIndices.end(), {a, b, d});
      }
      if (dropped > 0)
        self.engine_.log().Error("MeshCollider on '" + c.sceneObject().name + "': " + std::to_string(dropped) +
                                 " triangle indices are out of range or incomplete; their triangles are dropped");
      if (p.meshIndices.empty()) {
        p.shape = std::make_unique<btEmptyShape>();
      } else {
        p.mesh = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(p.meshIndices.size() / 3), p.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(p.meshVertices.size() / 3), p.meshVertices.data(), static_cast<int>(3 * sizeof(float)));
        p.shape = std::make_unique<btBvhTriangleMeshShape>(p.mesh.get(), true);
      }
      break;
    }
    case Collider::Kind::Plane:
      p.shape = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
      break;
  }
}

// (Re)creates the Bullet object of a collider from its current settings.
void PhysicsWorld::Impl::Build(ColliderProxy& p) {
  Unlink(p);
  Collider& c = *p.collider;
  Transform& t = c.transform();
  Rigidbody* own = OwnBody(c);
  p.owner = FindOwner(c);
  c.listenersBodyKnown_ = false;  // the body it moves with may be another now
  p.body = own && own->shape_ == &c ? own : nullptr;
  WorldPose w = PoseOf(t);
  p.scale = w.scale;
  p.parent = t.parent();
  p.layer = ClampLayer(c.sceneObject().layer);
  if (c.sceneObject().layer != p.layer) WarnLayer(c);
  MakeShape(p);
  btTransform pose = ShapePose(p, w);

  int flags = 0;
  if (p.body) {
    Rigidbody& rb = *p.body;
    p.dynamic = !rb.isKinematic_;
    float mass = p.dynamic ? std::max(rb.mass_, 1e-4f) : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (p.dynamic) p.shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, p.shape.get(), inertia);
    info.m_startWorldTransform = pose;
    info.m_friction = c.friction();
    info.m_restitution = c.bounciness();
    float dt = std::max(self.engine_.time().fixedDeltaTime, 1e-4f);
    auto damping = [dt](float drag) {
      return drag <= 0 ? 0.0f : std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
    };
    info.m_linearDamping = damping(rb.drag_);
    info.m_angularDamping = damping(rb.angularDrag_);
    auto body = std::make_unique<btRigidBody>(info);
    p.rigid = body.get();
    if (p.dynamic) {
      if (rb.freezeRotation_) body->setAngularFactor(0);
      if (!rb.useGravity_) {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
      }
      body->setLinearVelocity(ToBt(rb.velocity_));
      body->setAngularVelocity(ToBt(rb.freezeRotation_ ? Vector3() : rb.angularVelocity_));
      float extent = c.kind() == Collider::Kind::Box ? std::min({p.half.x, p.half.y, p.half.z}) : p.radius;
      body->setCcdMotionThreshold(0.5f * extent);
      body->setCcdSweptSphereRadius(0.8f * extent);
    } else {
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      body->setActivationState(DISABLE_DEACTIVATION);
    }
    p.object = std::move(body);
  } else {
    p.dynamic = false;
    p.object = std::make_unique<btCollisionObject>();
    p.object->setCollisionShape(p.shape.get());
    p.object->setWorldTransform(pose);
    p.object->setFriction(c.friction());
    p.object->setRestitution(c.bounciness());
    // A trigger that moves reports against fixed geometry; everything else without a body is fixed.
    bool moves = c.isTrigger() && (p.owner || !c.sceneObject().isStatic);
    flags |= moves ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Bullet leaves sleeping objects' bounds alone; the world moves them itself when their transform moves.
    p.object->setActivationState(ISLAND_SLEEPING);
  }
  if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  btCollisionObject& o = *p.object;
  // Bullet marks every mass-less object static; a kinematic one must not be, or it would not meet fixed geometry.
  constexpr int kOurs = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                        btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags((o.getCollisionFlags() & ~kOurs) | flags);
  o.setUserPointer(&p);
  o.setUserIndex(static_cast<int>(c.id_));
  o.setUserIndex2(p.owner ? static_cast<int>(p.owner->id_) : 0);
  // A trigger joins Bullet only as a body to move; Bullet pairs it with nothing.
  int group = LayerMask::Bit(p.layer), mask = self.layers_.CollisionMask(p.layer);
  p.inWorld = p.rigid || !c.isTrigger();
  if (p.rigid) world.addRigidBody(p.rigid, group, BulletMask(p));
  else if (p.inWorld) world.addCollisionObject(&o, group, BulletMask(p));
  triggers.SetRules(p.entry, &o, o.getUserIndex2(), group, mask, c.isTrigger(), o.isStaticObject());
  p.version = ChainVersion(t);
  UpdateWorldShape(p, pose);
}

// Takes the collider's object out of Bullet, keeping a dynamic body's motion.
void PhysicsWorld::Impl::Unlink(ColliderProxy& p) {
  if (!p.object) return;
  if (p.rigid) {
    if (p.dynamic && p.body) {
      p.body->velocity_ = FromBt(p.rigid->getLinearVelocity());
      p.body->angularVelocity_ = FromBt(p.rigid->getAngularVelocity());
    }
    world.removeRigidBody(p.rigid);
  } else if (p.inWorld) {
    world.removeCollisionObject(p.object.get());
  }
  p.object.reset();
  p.rigid = nullptr;
  p.dynamic = false;
  p.inWorld = false;
}

// Rebuilds every collider of a body's object after the body or its colliders changed.
void PhysicsWorld::Impl::RebuildBody(Rigidbody& rb) {
  if (rb.shape_ && rb.shape_->proxy_) Unlink(*rb.shape_->proxy_);  // keeps its motion for the new body
  rb.shape_ = rb.attached_ ? ElectShape(rb) : nullptr;
  for (const auto& comp : rb.sceneObject().components())
    if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->proxy_) Build(*c->proxy_);
}

// Colliders below an object whose body came or went move with a different body now.
void PhysicsWorld::Impl::RefreshOwners(SceneObject& object) {
  std::vector<Collider*> below;
  object.GetComponentsInChildren<Collider>(below, true);
  for (Collider* c : below)
    if (c->proxy_ && &c->sceneObject() != &object && c->proxy_->owner != FindOwner(*c)) Build(*c->proxy_);
}

// A collider leaves the simulation: its trigger overlaps end with leave reports.
void PhysicsWorld::Impl::EndPairs(Collider& c) {
  triggers.Remove(c.proxy_->entry, events);
  std::erase_if(contactPairs, [&c](const PairRecord& r) { return r.a == &c || r.b == &c; });
}

// Bodies resting on a collider that goes away fall again.
void PhysicsWorld::Impl::WakeTouching(const ColliderProxy& p) {
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* other = m->getBody0() == p.object.get()   ? m->getBody1()
                                     : m->getBody1() == p.object.get() ? m->getBody0()
                                                                       : nullptr;
    if (other) const_cast<btCollisionObject*>(other)->activate(true);
  }
}

}  // namespace nox
