// Dynamic bodies out of Bullet into their transforms, after the step.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/WorldState.h"

namespace nox {

using detail::ChainVersion;
using detail::ClampLayer;
using detail::ColliderProxy;
using detail::FromBt;
using detail::PairRecord;
using detail::PhysicsEvent;
using detail::ProxyOf;
using detail::ToBt;
using detail::TriggerPairs;
using detail::PoseOf;
using detail::WorldPose;
using detail::WorldShape;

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
void PhysicsWorld::Impl::ReadBack() {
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

}  // namespace nox
