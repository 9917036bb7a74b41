// Dynamic bodies out of Bullet into their transforms, after the step.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/WorldState.h"

namespace nox {

// After the step: takes off what is left of the move along its direction
// (nothing when a wall stopped it), keeping what gravity and contacts added.
Vector3 PhysicsWorld::Impl::Undrive(Vector3 after, Vector3 move) {
  float speed = move.magnitude();
  if (speed < 1e-6f) return after;
  Vector3 u = move / speed;
  return after - u * std::clamp(Vector3::Dot(after, u), 0.0f, speed);
}

// The rotation of a body's basis, as btMatrix3x3::getRotation gives it,
// converted again only when some bit of the basis changed.
Quaternion PhysicsWorld::Impl::RotationOf(ColliderProxy& p, const btMatrix3x3& m) {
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

bool PhysicsWorld::Impl::Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool PhysicsWorld::Impl::Finite(Quaternion q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A body whose simulated pose is no longer finite (extreme masses, forces
// or speeds) goes back to its last pose at rest; a NaN never reaches a
// transform. Reported once per body.
void PhysicsWorld::Impl::ResetNonFinite(ColliderProxy& p) {
  btRigidBody& body = *p.rigid;
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.clearForces();
  const btTransform pose = ShapePose(p, PoseOf(*p.transform));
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

// Dynamic bodies into their transforms; MovePosition's velocity taken off
// again. Each body's new pose is read out of Bullet on the engine's workers
// (each writes only its own body and slot); the transforms, whose writes mark
// their descendants' caches, and the broadphase change on this thread, in the
// colliders' order.
//
// Answers whether it wrote any transform: only then can anything have moved
// since the sync before the step.
bool PhysicsWorld::Impl::ReadBack() {
  const size_t n = proxies.size();
  updates.resize(n);
  pool().For(n, PassGrain(), [this](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) PlanReadBack(*proxies[i], updates[i]);
  });
  bool wrote = false;
  for (size_t i = 0; i < n; ++i) {
    wrote |= updates[i].kind == PoseUpdate::kMoved;
    ApplyReadBack(*proxies[i], updates[i]);
  }
  return wrote;
}

void PhysicsWorld::Impl::PlanReadBack(ColliderProxy& p, PoseUpdate& u) {
  u.kind = PoseUpdate::kSame;
  if (!p.dynamic || !p.rigid->isActive()) return;
  btRigidBody& body = *p.rigid;
  if (p.moving) {
    body.setLinearVelocity(ToBt(Undrive(FromBt(body.getLinearVelocity()), p.moveVelocity)));
    body.setAngularVelocity(ToBt(Undrive(FromBt(body.getAngularVelocity()), p.moveAngular)));
    p.moving = false;
  }
  const btTransform& tr = body.getWorldTransform();
  u.rotation = RotationOf(p, tr.getBasis());
  u.position = FromBt(tr.getOrigin()) - u.rotation * p.offset;
  if (!Finite(u.position) || !Finite(u.rotation)) [[unlikely]] {
    u.kind = PoseUpdate::kNonFinite;
    return;
  }
  u.kind = PoseUpdate::kMoved;
  ShapeAt(p, tr, u);
}

void PhysicsWorld::Impl::ApplyReadBack(ColliderProxy& p, const PoseUpdate& u) {
  if (u.kind == PoseUpdate::kNonFinite) [[unlikely]] {
    ResetNonFinite(p);
    return;
  }
  if (u.kind != PoseUpdate::kMoved) return;
  Transform& t = *p.transform;
  if (t.parent()) {
    t.SetPositionAndRotation(u.position, u.rotation);
  } else {
    t.SetLocalPosition(u.position);
    t.SetLocalRotation(u.rotation);
  }
  p.version = ChainVersion(t);
  // Bullet's bounds for this step spanned the start and the predicted end;
  // the broadphase needs new ones only if contacts sent the body elsewhere.
  const btBroadphaseProxy* bp = p.rigid->getBroadphaseHandle();
  if (u.lo.x < bp->m_aabbMin.x() || u.lo.y < bp->m_aabbMin.y() || u.lo.z < bp->m_aabbMin.z() ||
      u.hi.x > bp->m_aabbMax.x() || u.hi.y > bp->m_aabbMax.y() || u.hi.z > bp->m_aabbMax.z())
    world.updateSingleAabb(p.rigid);
  triggers.SetShape(p.entry, u.shape, u.lo, u.hi);
}

}  // namespace nox
