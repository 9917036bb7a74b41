#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/internal/PhysicsEvent.h"
#include "engine/physics/internal/Proxy.h"
#include "engine/physics/internal/TriggerPairs.h"

namespace nox {

using detail::ColliderProxy;
using detail::FromBt;
using detail::NoInitAllocator;
using detail::PhysicsEvent;
using detail::ToBt;
using detail::TriggerPairs;
using detail::WorldShape;

namespace {

// A solid pair counts as touching once a contact point is closer than this
// (Bullet keeps points up to its breaking distance of about 0.02); it stays
// touching while the pair keeps any contact point.
constexpr float kTouchDistance = 0.005f;
constexpr float kMaxRayLength = 1e5f;
constexpr float kBroadphasePrediction = 0.5f;

using Clock = std::chrono::steady_clock;

ColliderProxy* ProxyOf(const btCollisionObject* o) { return static_cast<ColliderProxy*>(o->getUserPointer()); }

int ClampLayer(int layer) { return layer >= 0 && layer < LayerMask::kLayerCount ? layer : 0; }

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// World position, rotation and scale in one walk up the parent chain (the
// transform's own accessors walk it once each, through matrices).
struct WorldPose {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
};
WorldPose PoseOf(const Transform& t) {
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
uint64_t ChainVersion(const Transform& t) {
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

// Bullet's narrowphase runs only for pairs with a dynamic body. Every pair is
// solid: triggers have an empty pair mask in Bullet, and their overlaps are
// found after the step, at the poses it ended with (see TriggerPairs).
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

struct OverlapResult final : btCollisionWorld::ContactResultCallback {
  bool hit = false;
  bool needsCollision(btBroadphaseProxy*) const override { return true; }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() < 0) hit = true;
    return 0;
  }
};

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

struct AabbCollect final : btBroadphaseAabbCallback {
  explicit AabbCollect(std::vector<ColliderProxy*>& o) : out(o) {}
  bool process(const btBroadphaseProxy* proxy) override {
    out.push_back(ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
    return true;
  }
  std::vector<ColliderProxy*>& out;
};

}  // namespace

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

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner) : self(owner) {
    // Moving leaves get bounds a quarter of their size larger along their motion,
    // so that walking bodies are not taken out of the tree and put back every step.
    broadphase.m_prediction = kBroadphasePrediction;
    world.setForceUpdateAllAabbs(false);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&NearCallback);
    queryObject.setCollisionShape(&querySphere);
  }

  ~Impl() {
    for (auto& p : proxies) Unlink(*p);
  }

  // ---- building ----
  static PairRecord MakePair(Collider* x, Collider* y) {
    if (x->id_ > y->id_) std::swap(x, y);
    return {(uint64_t(x->id_) << 32) | y->id_, x, y, nullptr};
  }

  Rigidbody* OwnBody(const Collider& c) const {
    Rigidbody* rb = c.GetComponent<Rigidbody>();
    return rb && rb->attached_ && rb->world_ == &self ? rb : nullptr;
  }

  Rigidbody* FindOwner(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
      Rigidbody* rb = t->sceneObject().GetComponent<Rigidbody>();
      if (rb && rb->attached_ && rb->world_ == &self) return rb;
    }
    return nullptr;
  }

  // The collider that gives a body its shape: the first solid one on its
  // object, or else the first trigger; never a mesh or a plane.
  Collider* ElectShape(Rigidbody& rb) const {
    Collider* trigger = nullptr;
    for (const auto& comp : rb.sceneObject().components()) {
      auto* c = dynamic_cast<Collider*>(comp.get());
      if (!c || !c->proxy_ || c->kind() == Collider::Kind::Mesh || c->kind() == Collider::Kind::Plane) continue;
      if (!c->isTrigger()) return c;
      if (!trigger) trigger = c;
    }
    return trigger;
  }

  void MakeShape(ColliderProxy& p) {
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

  static btTransform ShapePose(const ColliderProxy& p, const WorldPose& w) {
    return btTransform(ToBt(w.rotation), ToBt(w.position + w.rotation * p.offset));
  }

  // The collider's shape in world space, here and in the trigger pass.
  void UpdateWorldShape(ColliderProxy& p, const btTransform& tr) {
    btVector3 lo, hi;
    p.shape->getAabb(tr, lo, hi);
    UpdateWorldShape(p, tr, lo, hi);
  }
  void UpdateWorldShape(ColliderProxy& p, const btTransform& tr, const btVector3& lo, const btVector3& hi) {
    WorldShape w;
    WorldShapeOf(p, tr, w);
    triggers.SetShape(p.entry, w, FromBt(lo), FromBt(hi));
  }

  static void WorldShapeOf(const ColliderProxy& p, const btTransform& tr, WorldShape& w) {
    Vector3 c = FromBt(tr.getOrigin());
    const btMatrix3x3& m = tr.getBasis();
    auto column = [&m](int i) { return Vector3(m[0][i], m[1][i], m[2][i]); };
    switch (p.collider->kind()) {
      case Collider::Kind::Sphere:
        w.kind = WorldShape::kSphere;
        w.p0 = w.p1 = c;
        w.radius = p.radius;
        break;
      case Collider::Kind::Capsule: {
        int axis = std::clamp(static_cast<const CapsuleCollider*>(p.collider)->direction(), 0, 2);
        Vector3 d = column(axis) * p.halfSegment;
        w.kind = WorldShape::kCapsule;
        w.p0 = c - d;
        w.p1 = c + d;
        w.radius = p.radius;
        break;
      }
      case Collider::Kind::Box:
        w.kind = WorldShape::kBox;
        w.p0 = w.p1 = c;
        for (int i = 0; i < 3; ++i) w.axis[i] = column(i);
        w.half = p.half;
        break;
      case Collider::Kind::Plane:
        w.kind = WorldShape::kPlane;
        w.p0 = w.p1 = c;
        w.axis[0] = column(1);
        break;
      case Collider::Kind::Mesh:
        w.kind = WorldShape::kOther;
        break;
    }
  }

  // (Re)creates the Bullet object of a collider from its current settings.
  void Build(ColliderProxy& p) {
    Unlink(p);
    Collider& c = *p.collider;
    Transform& t = c.transform();
    Rigidbody* own = OwnBody(c);
    p.owner = FindOwner(c);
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

  // The layers Bullet's broadphase pairs a collider with: none for a trigger.
  int BulletMask(const ColliderProxy& p) const {
    return p.collider->isTrigger() ? 0 : self.layers_.CollisionMask(p.layer);
  }

  // Takes the collider's object out of Bullet, keeping a dynamic body's motion.
  void Unlink(ColliderProxy& p) {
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
  void RebuildBody(Rigidbody& rb) {
    if (rb.shape_ && rb.shape_->proxy_) Unlink(*rb.shape_->proxy_);  // keeps its motion for the new body
    rb.shape_ = rb.attached_ ? ElectShape(rb) : nullptr;
    for (const auto& comp : rb.sceneObject().components())
      if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->proxy_) Build(*c->proxy_);
  }

  // Colliders below an object whose body came or went move with a different body now.
  void RefreshOwners(SceneObject& object) {
    std::vector<Collider*> below;
    object.GetComponentsInChildren<Collider>(below, true);
    for (Collider* c : below)
      if (c->proxy_ && &c->sceneObject() != &object && c->proxy_->owner != FindOwner(*c)) Build(*c->proxy_);
  }

  void WarnLayer(const Collider& c) {
    self.engine_.log().Warning("'" + c.sceneObject().name + "' is on layer " + std::to_string(c.sceneObject().layer) +
                               ", outside 0..31; physics treats it as layer 0");
  }

  // ---- the step ----
  // Pushes a collider's transform into Bullet if it moved since the last sync.
  void Sync(ColliderProxy& p) {
    const Transform& t = p.collider->transform();
    uint64_t v = ChainVersion(t);
    int layer = ClampLayer(p.collider->sceneObject().layer);
    if (v == p.version && layer == p.layer) return;
    WorldPose w = PoseOf(t);
    if (t.parent() != p.parent || layer != p.layer || w.scale != p.scale) {
      Build(p);  // new parent (perhaps a new body to follow), new layer or new size
      return;
    }
    p.version = v;
    btTransform pose = ShapePose(p, w);
    btCollisionObject& o = *p.object;
    o.setWorldTransform(pose);
    if (p.dynamic) {
      p.rigid->setInterpolationWorldTransform(pose);
      p.rigid->activate(true);
    }
    if (p.inWorld) world.updateSingleAabb(&o);
    UpdateWorldShape(p, pose);
  }

  // The layer matrix changed: objects whose mask changed get their pairs found
  // anew (each refresh walks Bullet's whole pair list, so only those).
  void RefilterAll() {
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

  // MovePosition of kinematic bodies (and of bodies without a collider) puts
  // their transforms there, before the sync takes them and what follows them into Bullet.
  void MoveKinematic() {
    for (Rigidbody* each : bodies) {
      Rigidbody& rb = *each;
      if (!rb.hasMoveTarget_ && !rb.hasRotateTarget_) continue;
      ColliderProxy* shape = rb.shape_ ? rb.shape_->proxy_ : nullptr;
      if (shape && shape->dynamic) continue;
      Transform& t = rb.transform();
      if (rb.hasMoveTarget_) t.SetPosition(rb.moveTarget_);
      if (rb.hasRotateTarget_) t.SetRotation(rb.rotateTarget_);
      rb.hasMoveTarget_ = rb.hasRotateTarget_ = false;
    }
  }

  // Forces and dynamic bodies' MovePosition, just before Bullet steps.
  void ApplyMotion(float dt) {
    for (ConstantForce* f : forces) {
      Rigidbody* rb = f->GetComponent<Rigidbody>();
      if (!rb) continue;
      Quaternion q = f->transform().rotation();
      rb->force_ += f->force + q * f->relativeForce;
      rb->torque_ += f->torque + q * f->relativeTorque;
    }
    for (Rigidbody* each : bodies) {
      Rigidbody& rb = *each;
      ColliderProxy* shape = rb.shape_ ? rb.shape_->proxy_ : nullptr;
      if (!shape || !shape->dynamic) {
        rb.force_ = rb.torque_ = Vector3();  // forces do not move kinematic bodies
        continue;
      }
      ColliderProxy& p = *shape;
      btRigidBody& body = *p.rigid;
      p.preVelocity = FromBt(body.getLinearVelocity());
      p.preAngular = FromBt(body.getAngularVelocity());
      if (rb.force_.sqrMagnitude() > 0 || rb.torque_.sqrMagnitude() > 0) {
        body.activate(true);
        body.applyCentralForce(ToBt(rb.force_));
        body.applyTorque(ToBt(rb.torque_));
        rb.force_ = rb.torque_ = Vector3();
      }
      if (rb.hasMoveTarget_ || rb.hasRotateTarget_) {
        p.moving = true;
        p.moveVelocity = p.moveAngular = Vector3();
        const btTransform& tr = body.getWorldTransform();
        Quaternion q = RotationOf(p, tr.getBasis());
        // The move replaces the velocity along its direction for this step; what
        // the body had across it (a fall, a push) goes on.
        if (rb.hasMoveTarget_) {
          Vector3 at = FromBt(tr.getOrigin()) - q * p.offset;
          p.moveVelocity = (rb.moveTarget_ - at) / dt;
          body.setLinearVelocity(ToBt(Drive(p.preVelocity, p.moveVelocity)));
        }
        if (rb.hasRotateTarget_) {
          Quaternion delta = rb.rotateTarget_ * Quaternion::Inverse(q);
          float degrees;
          Vector3 axis;
          delta.ToAngleAxis(degrees, axis);
          if (degrees > 180.0f) degrees -= 360.0f;
          p.moveAngular = axis * (degrees * Mathf::Deg2Rad / dt);
          body.setAngularVelocity(ToBt(Drive(p.preAngular, p.moveAngular)));
        }
        body.activate(true);
        rb.hasMoveTarget_ = rb.hasRotateTarget_ = false;
      }
      SkipGyroscopeWhenStill(body);
    }
  }

  // Bullet's gyroscopic term (on by default) turns spinning bodies; for a body
  // whose rotation is frozen and that does not spin it comes out zero, at the
  // cost of a 3x3 solve per body and step, so it is switched off for that step.
  static void SkipGyroscopeWhenStill(btRigidBody& body) {
    const btVector3& factor = body.getAngularFactor();
    const btVector3& spin = body.getAngularVelocity();
    bool still = factor.x() == 0 && factor.y() == 0 && factor.z() == 0 && spin.x() == 0 && spin.y() == 0 &&
                 spin.z() == 0;
    int flags = body.getFlags();
    body.setFlags(still ? flags & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY
                        : flags | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  }

  // A velocity driven by a move: `move` along its own direction, `own` across it.
  static Vector3 Drive(Vector3 own, Vector3 move) {
    float speed = move.magnitude();
    if (speed < 1e-6f) return own;
    Vector3 u = move / speed;
    return own - u * Vector3::Dot(own, u) + move;
  }
  // After the step: takes off what is left of the move along its direction
  // (nothing when a wall stopped it), keeping what gravity and contacts added.
  static Vector3 Undrive(Vector3 after, Vector3 move) {
    float speed = move.magnitude();
    if (speed < 1e-6f) return after;
    Vector3 u = move / speed;
    return after - u * std::clamp(Vector3::Dot(after, u), 0.0f, speed);
  }

  // The rotation of a body's basis, as btMatrix3x3::getRotation gives it,
  // converted again only when some bit of the basis changed.
  static Quaternion RotationOf(ColliderProxy& p, const btMatrix3x3& m) {
    float now[9];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) now[3 * i + j] = m[i][j];
    if (!p.basisKnown || std::memcmp(now, p.basis, sizeof now) != 0) {
      std::memcpy(p.basis, now, sizeof now);
      btQuaternion q;
      m.getRotation(q);
      p.rotation = FromBt(q);
      p.basisKnown = true;
    }
    return p.rotation;
  }

  static bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
  static bool Finite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
  }

  // A body whose simulated pose is no longer finite (extreme masses, forces
  // or speeds) goes back to its last pose at rest; a NaN never reaches a
  // transform. Reported once per body.
  void ResetNonFinite(ColliderProxy& p) {
    btRigidBody& body = *p.rigid;
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    const btTransform pose = ShapePose(p, PoseOf(p.collider->transform()));
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    world.updateSingleAabb(&body);
    UpdateWorldShape(p, pose);
    if (p.reportedNonFinite) return;
    p.reportedNonFinite = true;
    self.engine_.log().Error("the rigid body of '" + p.collider->sceneObject().name +
                             "' reached a position or rotation that is not a finite number; it was put back at rest");
  }

  // Dynamic bodies into their transforms; MovePosition's velocity taken off again.
  void ReadBack() {
    for (auto& pp : proxies) {
      ColliderProxy& p = *pp;
      if (!p.dynamic || !p.rigid->isActive()) continue;
      btRigidBody& body = *p.rigid;
      if (p.moving) {
        body.setLinearVelocity(ToBt(Undrive(FromBt(body.getLinearVelocity()), p.moveVelocity)));
        body.setAngularVelocity(ToBt(Undrive(FromBt(body.getAngularVelocity()), p.moveAngular)));
        p.moving = false;
      }
      const btTransform& tr = body.getWorldTransform();
      Quaternion q = RotationOf(p, tr.getBasis());
      Vector3 at = FromBt(tr.getOrigin()) - q * p.offset;
      Transform& t = p.collider->transform();
      if (!Finite(at) || !Finite(q)) [[unlikely]] {
        ResetNonFinite(p);
        continue;
      }
      if (t.parent()) {
        t.SetPositionAndRotation(at, q);
      } else {
        t.SetLocalPosition(at);
        t.SetLocalRotation(q);
      }
      p.version = ChainVersion(t);
      // Bullet's bounds for this step spanned the start and the predicted end;
      // the broadphase needs new ones only if contacts sent the body elsewhere.
      btVector3 lo, hi;
      body.getCollisionShape()->getAabb(tr, lo, hi);
      const btBroadphaseProxy* bp = body.getBroadphaseHandle();
      if (lo.x() < bp->m_aabbMin.x() || lo.y() < bp->m_aabbMin.y() || lo.z() < bp->m_aabbMin.z() ||
          hi.x() > bp->m_aabbMax.x() || hi.y() > bp->m_aabbMax.y() || hi.z() > bp->m_aabbMax.z())
        world.updateSingleAabb(&body);
      UpdateWorldShape(p, tr, lo, hi);
    }
  }

  bool ConvexOverlap(btCollisionObject* a, btCollisionObject* b) {
    OverlapResult result;
    world.contactPairTest(a, b, result);
    return result.hit;
  }

  static bool NarrowOverlap(void* self, const TriggerPairs::Entry& a, const TriggerPairs::Entry& b) {
    return static_cast<Impl*>(self)->ConvexOverlap(a.object, b.object);
  }

  // This step's trigger reports, in key order, after any leaves already queued.
  void FindTriggerPairs() { triggers.Step(self.settings_.analyticTriggerTests, &NarrowOverlap, this, events); }

  // ---- queries of triggers outside Bullet's world ----
  static ColliderProxy* OutsideWorld(const TriggerPairs::Entry& e) {
    ColliderProxy* p = ProxyOf(e.object);
    return p && !p->inWorld ? p : nullptr;
  }

  void RayTestTriggers(Vector3 origin, Vector3 dir, float length, RayResult& result) {
    triggers.TriggersOnRay(origin, dir, length, triggerHits);
    btTransform from(btQuaternion::getIdentity(), result.m_rayFromWorld);
    btTransform to(btQuaternion::getIdentity(), result.m_rayToWorld);
    for (uint32_t slot : triggerHits) {
      const TriggerPairs::Entry& e = triggers.entry(slot);
      if (!OutsideWorld(e) || !(e.group & result.layerMask)) continue;
      btCollisionWorld::rayTestSingle(from, to, e.object, e.object->getCollisionShape(), e.object->getWorldTransform(),
                                      result);
    }
  }

  void AddTriggersInBox(Vector3 lo, Vector3 hi) {
    triggers.TriggersInBox(lo, hi, triggerHits);
    for (uint32_t slot : triggerHits)
      if (ColliderProxy* p = OutsideWorld(triggers.entry(slot))) candidates.push_back(p);
  }

  void FindContacts() {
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

  void AddCollisionEvent(const PairRecord& r) {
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

  static Vector3 StartVelocity(const ColliderProxy& p) {
    if (!p.rigid) return {};
    return p.dynamic ? p.preVelocity : FromBt(p.rigid->getLinearVelocity());
  }

  // ---- reports ----
  // Whether a component is a behaviour, remembered per class in a small
  // direct-mapped table: a dynamic_cast per component per report was a
  // quarter of a crowded step.
  Behaviour* AsBehaviour(Component* c) {
    const std::type_info* type = &typeid(*c);
    TypeSlot& slot = behaviourTypes[(reinterpret_cast<uintptr_t>(type) >> 4) % behaviourTypes.size()];
    if (slot.type != type) {
      slot.type = type;
      slot.isBehaviour = dynamic_cast<Behaviour*>(c) != nullptr;
    }
    return slot.isBehaviour ? static_cast<Behaviour*>(c) : nullptr;
  }

  // The behaviours of a collider's object that override a physics callback,
  // listed again only when the object's components changed, and looked at
  // once per dispatch: within one no component can go away (removal waits for
  // the end of the frame), and behaviours added by a report hear from the next
  // dispatch on. A behaviour's callbacks are fixed before it joins an object.
  // The union of their callbacks lets a report to an object nobody listens on
  // cost one test.
  static constexpr unsigned kPhysicsCallbacks =
      Behaviour::kTriggerEnter | Behaviour::kTriggerStay | Behaviour::kTriggerExit | Behaviour::kCollisionEnter;
  // A collider that moves with a rigid body on another object (a volume on a
  // child of a compound body) reports to that body's object too, after its
  // own: listeners on the root hear every part, each report once.
  void ListListeners(Collider& c) {
    c.listenersSerial_ = dispatchSerial;
    const SceneObject& object = c.sceneObject();
    const Rigidbody* body = c.attachedRigidbody();
    const SceneObject* bodyObject = body && &body->sceneObject() != &object ? &body->sceneObject() : nullptr;
    const uint64_t bodyVersion = bodyObject ? bodyObject->componentsVersion() : 0;
    if (c.listenersVersion_ == object.componentsVersion() && c.listenersBody_ == bodyObject &&
        c.listenersBodyVersion_ == bodyVersion)
      return;
    c.listenersVersion_ = object.componentsVersion();
    c.listenersBody_ = bodyObject;
    c.listenersBodyVersion_ = bodyVersion;
    c.listeners_.clear();
    c.listenerMask_ = 0;
    auto add = [&](const SceneObject& o) {
      for (const auto& comp : o.components()) {
        Behaviour* b = AsBehaviour(comp.get());
        if (!b || !(b->callbackMask() & kPhysicsCallbacks)) continue;
        c.listeners_.push_back(b);
        c.listenerMask_ |= b->callbackMask();
      }
    };
    add(object);
    if (bodyObject) add(*bodyObject);
    c.soleListener_ = c.listeners_.size() == 1 ? c.listeners_[0] : nullptr;
  }

  // Only behaviours whose class overrides the callback are called: a crowd of
  // overlapping volumes makes stay reports the bulk of a step.
  template <class F>
  void Deliver(Collider& receiver, unsigned callbackBit, const char* callback, F&& call) {
    if (receiver.listenersSerial_ != dispatchSerial) [[unlikely]]
      ListListeners(receiver);
    if (!(receiver.listenerMask_ & callbackBit)) return;
    // One listener, the usual case, is read from the collider itself.
    Behaviour* const* at = receiver.soleListener_ ? &receiver.soleListener_ : receiver.listeners_.data();
    Behaviour* const* end = receiver.soleListener_ ? at + 1 : at + receiver.listeners_.size();
    for (; at != end; ++at)
      if (Behaviour* b = *at; b->Handles(callbackBit)) self.engine_.Guard(*b, callback, [&] { call(*b); });
  }

  void Dispatch(const PhysicsEvent& e) {
    Collider& a = *e.a;
    Collider& b = *e.b;
    switch (e.kind) {
      case PhysicsEvent::kNone:
        return;
      case PhysicsEvent::kTriggerEnter:
        Deliver(a, Behaviour::kTriggerEnter, "OnTriggerEnter", [&](Behaviour& x) { x.OnTriggerEnter(b); });
        Deliver(b, Behaviour::kTriggerEnter, "OnTriggerEnter", [&](Behaviour& x) { x.OnTriggerEnter(a); });
        break;
      case PhysicsEvent::kTriggerStay:
        Deliver(a, Behaviour::kTriggerStay, "OnTriggerStay", [&](Behaviour& x) { x.OnTriggerStay(b); });
        Deliver(b, Behaviour::kTriggerStay, "OnTriggerStay", [&](Behaviour& x) { x.OnTriggerStay(a); });
        break;
      case PhysicsEvent::kTriggerExit:
        Deliver(a, Behaviour::kTriggerExit, "OnTriggerExit", [&](Behaviour& x) { x.OnTriggerExit(b); });
        Deliver(b, Behaviour::kTriggerExit, "OnTriggerExit", [&](Behaviour& x) { x.OnTriggerExit(a); });
        break;
      case PhysicsEvent::kCollisionEnter: {
        const CollisionRecord& r = collisions[e.collision];
        Collision toA{&b, b.attachedRigidbody(), {contacts.data() + r.contactsA, r.contactCount},
                      r.velocityOfBRelativeToA};
        Collision toB{&a, a.attachedRigidbody(), {contacts.data() + r.contactsB, r.contactCount},
                      -r.velocityOfBRelativeToA};
        Deliver(a, Behaviour::kCollisionEnter, "OnCollisionEnter", [&](Behaviour& x) { x.OnCollisionEnter(toA); });
        Deliver(b, Behaviour::kCollisionEnter, "OnCollisionEnter", [&](Behaviour& x) { x.OnCollisionEnter(toB); });
        break;
      }
    }
    ++self.stats_.reports;
  }

  void DispatchAll() {
    dispatching = true;
    ++dispatchSerial;
    for (size_t i = 0; i < events.size(); ++i) {
      PhysicsEvent e = events[i];  // a report may add leaves, moving the list
      Dispatch(e);
    }
    events.clear();
    contacts.clear();
    collisions.clear();
    dispatching = false;
  }

  // A collider leaves the simulation: its trigger overlaps end with leave reports.
  void EndPairs(Collider& c) {
    triggers.Remove(c.proxy_->entry, events);
    std::erase_if(contactPairs, [&c](const PairRecord& r) { return r.a == &c || r.b == &c; });
  }

  // Bodies resting on a collider that goes away fall again.
  void WakeTouching(const ColliderProxy& p) {
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const btCollisionObject* other = m->getBody0() == p.object.get()   ? m->getBody1()
                                       : m->getBody1() == p.object.get() ? m->getBody0()
                                                                         : nullptr;
      if (other) const_cast<btCollisionObject*>(other)->activate(true);
    }
  }

  PhysicsWorld& self;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;

  std::vector<std::unique_ptr<ColliderProxy>> proxies;  // colliders in the simulation
  std::vector<Rigidbody*> bodies;                        // rigid bodies in the simulation
  std::vector<ConstantForce*> forces;
  uint32_t nextColliderId = 1;
  uint32_t nextBodyId = 1;
  uint64_t collisionVersion = 0;

  using PairList = std::vector<PairRecord, NoInitAllocator<PairRecord>>;
  PairList contactPairs;  // touching after the last step, sorted by key
  PairList scratch;
  TriggerPairs triggers;                        // every collider's entry; the trigger overlaps
  std::vector<uint32_t> triggerHits;            // query scratch
  detail::EventList events;  // reports waiting for dispatch, in order
  std::vector<ContactPoint> contacts;
  std::vector<CollisionRecord> collisions;  // of the collision enters in `events`
  bool dispatching = false;
  uint64_t dispatchSerial = 0;

  struct TypeSlot {
    const std::type_info* type = nullptr;
    bool isBehaviour = false;
  };
  std::array<TypeSlot, 64> behaviourTypes{};
  std::vector<ColliderProxy*> candidates;  // query scratch
  btSphereShape querySphere{1.0f};
  btCollisionObject queryObject;
};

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
  for (size_t i = 0; i < m.proxies.size(); ++i) m.Sync(*m.proxies[i]);
  m.ApplyMotion(dt);
  stats_.syncSeconds = mark(at);

  // 2. One Bullet step of exactly dt.
  if (dt > 0) m.world.stepSimulation(dt, 0, dt);
  stats_.bulletSeconds = mark(at);

  // 3. Bodies into transforms, then whatever follows them (child colliders, triggers on the body).
  m.ReadBack();
  for (size_t i = 0; i < m.proxies.size(); ++i) m.Sync(*m.proxies[i]);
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
  Vector3 dir = direction.normalized();
  float length = std::min(maxDistance, kMaxRayLength);
  if (dir.sqrMagnitude() == 0 || !(length > 0)) return false;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  RayResult result(from, to, layerMask, triggers == QueryTriggers::Collide);
  impl_->world.rayTest(from, to, result);
  if (triggers == QueryTriggers::Collide) impl_->RayTestTriggers(origin, dir, length, result);
  if (!result.hasHit()) return false;
  hit.point = FromBt(result.m_hitPointWorld);
  hit.normal = FromBt(result.m_hitNormalWorld).normalized();
  hit.distance = result.m_closestHitFraction * length;
  hit.collider = ProxyOf(result.m_collisionObject)->collider;
  return true;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                           QueryTriggers triggers) const {
  RaycastHit hit;
  return Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

size_t PhysicsWorld::OverlapSphere(Vector3 center, float radius, int layerMask, std::vector<Collider*>& out,
                                   QueryTriggers triggers) const {
  Impl& m = *impl_;
  out.clear();
  if (!(radius >= 0)) return 0;
  m.candidates.clear();
  AabbCollect collect(m.candidates);
  btVector3 r(radius, radius, radius);
  m.broadphase.aabbTest(ToBt(center) - r, ToBt(center) + r, collect);
  if (triggers == QueryTriggers::Collide) m.AddTriggersInBox(center - Vector3(radius, radius, radius),
                                                            center + Vector3(radius, radius, radius));
  bool queryReady = false;
  for (ColliderProxy* p : m.candidates) {
    if (!LayerMask::Contains(layerMask, p->layer)) continue;
    if (p->collider->isTrigger() && triggers == QueryTriggers::Ignore) continue;
    bool decided;
    bool hit = detail::SphereOverlaps(center, radius, m.triggers.entry(p->entry).shape, decided);
    if (!decided) {
      if (!queryReady) {
        m.querySphere.setUnscaledRadius(std::max(radius, 1e-4f));
        m.queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
        queryReady = true;
      }
      hit = m.ConvexOverlap(&m.queryObject, p->object.get());
    }
    if (hit) out.push_back(p->collider);
  }
  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->id_ < b->id_; });
  return out.size();
}

// ---------------------------------------------------------------------------
// Components joining and leaving
// ---------------------------------------------------------------------------
void PhysicsWorld::AddCollider(Collider& c) {
  if (c.proxy_) return;
  Impl& m = *impl_;
  if (c.id_ == 0) c.id_ = m.nextColliderId++;
  auto owned = std::make_unique<ColliderProxy>();
  ColliderProxy& p = *owned;
  p.collider = &c;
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
  size_t slot = p->slot;
  if (slot + 1 != m.proxies.size()) {
    m.proxies[slot] = std::move(m.proxies.back());
    m.proxies[slot]->slot = slot;
  }
  m.proxies.pop_back();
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
