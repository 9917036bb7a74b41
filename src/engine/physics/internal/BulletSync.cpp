// What the game moved since the last step, into Bullet and the trigger entries.
#include <algorithm>

#include "engine/core/Quaternion.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/WorldState.h"

namespace nox {

// The collider's shape in world space, here and in the trigger pass.
void PhysicsWorld::Impl::UpdateWorldShape(ColliderProxy& p, const btTransform& tr) {
  btVector3 lo, hi;
  p.shape->getAabb(tr, lo, hi);
  UpdateWorldShape(p, tr, lo, hi);
}

void PhysicsWorld::Impl::UpdateWorldShape(ColliderProxy& p, const btTransform& tr, const btVector3& lo,
                                          const btVector3& hi) {
  WorldShape w;
  WorldShapeOf(p, tr, w);
  triggers.SetShape(p.entry, w, FromBt(lo), FromBt(hi));
}

void PhysicsWorld::Impl::WorldShapeOf(const ColliderProxy& p, const btTransform& tr, WorldShape& w) {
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

// The pass over every collider before the step (and after it, for what
// follows the bodies). What a collider's own transform gives is worked out on
// the engine's workers: they read local transform values only (PoseOf and
// ChainVersion never fill a world cache) and write only the collider's own
// Bullet object and slot. Bullet's broadphase, rebuilds and the trigger
// entries change on this thread afterwards, in the colliders' order, so the
// result does not depend on the number of threads.
namespace {
// How far ahead the applying walk starts loading a moved collider's Bullet
// object and trigger entry, which lie apart in memory.
constexpr size_t kAppliedAhead = 8;
// From how many colliders on the pass loads records ahead.
constexpr size_t kHintedColliders = 256;
}  // namespace

void PhysicsWorld::Impl::SyncAll() {
  const size_t n = proxies.size();
  updates.resize(n);
  // As in report delivery, a short walk's records stay in the cache.
  const bool ahead = n >= kHintedColliders;
  pool().For(n, PassGrain(), [this, ahead](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      if (ahead) PrefetchForSync(i, end);
      PlanSync(*proxies[i], updates[i]);
    }
  });
  for (size_t i = 0; i < n; ++i) {
    if (i + kAppliedAhead < n && updates[i + kAppliedAhead].kind == PoseUpdate::kMoved) {
      const ColliderProxy& q = *proxies[i + kAppliedAhead];
      detail::PrefetchLines(q.object.get(), 2);
      triggers.Prefetch(q.entry);
    }
    ApplySync(*proxies[i], updates[i]);
  }
}

// A collider's record, its transform and its parent's, its object and its
// Bullet object lie apart in memory, and the pass spent most of its time
// waiting on each in turn: those of the colliders a few places ahead start
// loading early, the records first and what they point to once they are in.
void PhysicsWorld::Impl::PrefetchForSync(size_t i, size_t end) const {
  constexpr size_t kRecordsAhead = 16, kPosesAhead = 8;
  if (i + kRecordsAhead < end) detail::PrefetchLines(proxies[i + kRecordsAhead].get(), 2);
  if (i + kPosesAhead >= end) return;
  const ColliderProxy& q = *proxies[i + kPosesAhead];
  detail::PrefetchLines(q.transform, 2);
  detail::PrefetchLines(q.parent, q.parent ? 2 : 0);
  __builtin_prefetch(&q.sceneObject->layer);
  detail::PrefetchLines(q.object.get(), 2);
}

// Whether the collider moved since the last sync, and if so where it is now.
void PhysicsWorld::Impl::PlanSync(ColliderProxy& p, PoseUpdate& u) {
  const Transform& t = *p.transform;
  const uint64_t v = ChainVersion(t);
  const int layer = ClampLayer(p.sceneObject->layer);
  u.kind = PoseUpdate::kSame;
  if (v == p.version && layer == p.layer) return;
  const WorldPose w = PoseOf(t);
  if (t.parent() != p.parent || layer != p.layer || w.scale != p.scale) {
    u.kind = PoseUpdate::kRebuild;  // new parent (perhaps a new body to follow), new layer or new size
    return;
  }
  u.kind = PoseUpdate::kMoved;
  u.version = v;
  const btTransform pose = ShapePose(p, w);
  p.object->setWorldTransform(pose);
  if (p.dynamic) p.rigid->setInterpolationWorldTransform(pose);
  ShapeAt(p, pose, u);
}

void PhysicsWorld::Impl::ApplySync(ColliderProxy& p, const PoseUpdate& u) {
  if (u.kind == PoseUpdate::kRebuild) {
    Build(p);
    return;
  }
  if (u.kind != PoseUpdate::kMoved) return;
  p.version = u.version;
  if (p.dynamic) p.rigid->activate(true);
  if (p.inWorld) world.updateSingleAabb(p.object.get());
  triggers.SetShape(p.entry, u.shape, u.lo, u.hi);
}

// The shape's bounds and world shape at `pose`, for the trigger entry.
void PhysicsWorld::Impl::ShapeAt(const ColliderProxy& p, const btTransform& pose, PoseUpdate& u) {
  btVector3 lo, hi;
  p.shape->getAabb(pose, lo, hi);
  u.lo = FromBt(lo);
  u.hi = FromBt(hi);
  WorldShapeOf(p, pose, u.shape);
}

// MovePosition of kinematic bodies (and of bodies without a collider) puts
// their transforms there, before the sync takes them and what follows them into Bullet.
void PhysicsWorld::Impl::MoveKinematic() {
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
void PhysicsWorld::Impl::ApplyMotion(float dt) {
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
void PhysicsWorld::Impl::SkipGyroscopeWhenStill(btRigidBody& body) {
  const btVector3& factor = body.getAngularFactor();
  const btVector3& spin = body.getAngularVelocity();
  bool still = factor.x() == 0 && factor.y() == 0 && factor.z() == 0 && spin.x() == 0 && spin.y() == 0 &&
               spin.z() == 0;
  int flags = body.getFlags();
  body.setFlags(still ? flags & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY
                      : flags | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
}

// A velocity driven by a move: `move` along its own direction, `own` across it.
Vector3 PhysicsWorld::Impl::Drive(Vector3 own, Vector3 move) {
  float speed = move.magnitude();
  if (speed < 1e-6f) return own;
  Vector3 u = move / speed;
  return own - u * Vector3::Dot(own, u) + move;
}

}  // namespace nox
