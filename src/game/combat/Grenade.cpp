#include "game/combat/Grenade.h"

#include <cmath>

#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/ExplosionLog.h"
#include "game/combat/HealthController.h"
#include "game/flow/LevelManager.h"

using nox::Vector3;

namespace {
constexpr float kMinLength = 0.00001f;
}

Vector3 Grenade::Velocity() const { return physicsBody->velocity(); }
void Grenade::SetVelocity(Vector3 v) { physicsBody->SetVelocity(v); }

void Grenade::MakeShot(nox::Transform& target) { MakeShot(transform(), target); }

void Grenade::MakeShot(nox::Transform& from, nox::Transform& target) {
  const Vector3 aim = target.position();
  transform().SetRotation(nox::Quaternion::LookRotation(aim - from.position(), Vector3::up()));
  Normalize();
  const Vector3 origin = from.position();
  const Throw t = Solve(origin, aim);
  physicsBody->SetVelocity(t.velocity);
  ScheduleExplosion(t, Vector3::Distance(origin, aim));
}

void Grenade::Normalize() {
  transform().SetParent(nullptr, true);
  const Vector3 heading = physicsBody->velocity().normalized();
  if (heading.sqrMagnitude() >= 1e-10f) transform().SetForward(heading);
  physicsBody->SetIsKinematic(false);
}

float Grenade::GravityFactor() const { return GravityMod > 0.0f ? GravityMod : 1.0f; }

float Grenade::WorldGravity() const {
  const auto* physics = engine().GetSystem<nox::PhysicsWorld>();
  return physics ? physics->gravity().magnitude() : 0.0f;
}

float Grenade::CalculateMinimalBulletSpeed() { return std::sqrt(WorldGravity() * 20.0f * GravityFactor()); }

Vector3 Grenade::CalculateVelocity(Vector3 origin, Vector3 destination, float& flightTime) {
  const Throw t = Solve(origin, destination);
  flightTime = t.flightTime;
  return t.velocity;
}

Grenade::Throw Grenade::Solve(Vector3 origin, Vector3 destination) {
  Throw t;
  t.landing = destination;
  const float v = CalculateMinimalBulletSpeed();
  const Vector3 d = destination - origin;
  const float D = d.magnitude();
  const float G = WorldGravity() * GravityFactor();
  // No gravity to arc under, no speed, or a distance that is not a number: no throw.
  if (!(v > 0.0f) || !(G > 0.0f) || !std::isfinite(v) || !std::isfinite(G) || !std::isfinite(D)) return t;
  t.solvable = true;
  float reachShare = D * G / (v * v);
  if (reachShare > 1.0f) {
    // Beyond the reach the arcsine has no value: the 45-degree throw goes
    // farthest, and the explosion comes where that throw lands, not at the target.
    t.landing = origin + d * (v * v / G / D);
    reachShare = 1.0f;
  }
  const float theta = 0.5f * std::asin(reachShare);
  t.flightTime = 2.0f * v * std::sin(theta) / G;
  // At a launch angle of 0 (a target at the launch point) there is no arc to rise on.
  if (theta == 0.0f) return t;
  const float tanTheta = std::tan(theta);
  const float h = tanTheta * (D + d.y / tanTheta);
  const Vector3 w(d.x, h, d.z);
  const float L = w.magnitude();
  if (L > kMinLength) t.velocity = w * (v / L);
  return t;
}

void Grenade::ScheduleExplosion(const Throw& t, float distance) {
  nox::Ref<Grenade> self(this);
  if (!t.solvable) {
    // Nothing carries it anywhere: it goes off where it lies once the frame
    // is over (after the launcher has named its owner), rather than lying
    // there for good while the launcher throws more.
    if (distance > 0.0f)
      LevelManager::Instance()->StartTimerForEndOfFrame([self] {
        if (Grenade* g = self.get()) g->ExplodeAndRemove(g->transform().position());
      });
    return;
  }
  const Vector3 point = t.landing;
  LevelManager::Instance()->StartTimer(t.flightTime, [self, point] {
    if (Grenade* g = self.get()) g->ExplodeAndRemove(point);
  });
}

void Grenade::OnCollisionEnter(const nox::Collision& collision) {
  if (!collision.collider) return;
  const auto* physics = engine().GetSystem<nox::PhysicsWorld>();
  const int wall = physics ? physics->NameToLayer("Wall") : -1;
  if (wall >= 0 && collision.collider->sceneObject().layer == wall) ExplodeAndRemove(transform().position());
}

void Grenade::ExplodeAndRemove(Vector3 point) {
  // A wall contact and the timer, or two walls in one step, explode it once.
  if (exploded_) return;
  exploded_ = true;
  CreateExplosion(point);
  SetEnabled(false);
  engine().Destroy(sceneObject());
}

void Grenade::CreateExplosion(Vector3 point) {
  if (explosionEffect) explosionEffect->Instantiate(engine(), point, nox::Quaternion::identity());
  const auto* physics = engine().GetSystem<nox::PhysicsWorld>();
  if (!physics) return;
  physics->OverlapSphere(point, explosionRadius, nox::LayerMask::kDefaultRaycastLayers, hits_);
  ExplosionLog* log = engine().GetSystem<ExplosionLog>();
  if (log) log->entries.push_back({point, {}});
  for (nox::Collider* c : hits_) {
    nox::SceneObject& o = c->sceneObject();
    if (o.isStatic || c->isTrigger()) continue;
    if (HealthController* fighter = o.GetComponent<HealthController>()) {
      const HealthController* thrower = owner.get();
      if (thrower && thrower->Team == fighter->Team) continue;
      fighter->TakeDamage(damage, transform().position());
    }
    Push(*c);
    if (log) log->entries.back().pushed.push_back(o.name);
  }
  hits_.clear();
}

void Grenade::Push(nox::Collider& collider) {
  nox::SceneObject& o = collider.sceneObject();
  o.transform().SetParent(nullptr, true);
  collider.SetIsTrigger(false);
  const Vector3 direction = engine().random().onUnitSphere();
  nox::Rigidbody* body = o.GetComponent<nox::Rigidbody>();
  nox::NavMeshAgent* agent = o.GetComponent<nox::NavMeshAgent>();
  const bool walked = agent && agent->isActiveAndEnabled() && agent->updatePosition && agent->isOnNavMesh();
  if (walked && (!body || body->isKinematic())) {
    // Its agent writes this fighter's position; a dynamic body would fight
    // it every frame. The push reaches it as the velocity change the force
    // would give over one physics step, along the ground, and the crowd
    // carries it from there.
    const float mass = body && body->mass() > 0.0f ? body->mass() : 1.0f;
    const Vector3 change = direction * (explosionForce * engine().time().fixedDeltaTime / mass);
    agent->SetVelocity(agent->velocity() + Vector3(change.x, 0.0f, change.z));
    return;
  }
  if (!body) body = &o.AddComponent<nox::Rigidbody>();
  body->SetIsKinematic(false);
  body->AddForce(direction * explosionForce, nox::ForceMode::Force);
}

void Grenade::VisitFields(nox::FieldVisitor& v) {
  v.Field("physicsBody", physicsBody, nox::kFieldRequired);
  v.Field("GravityMod", GravityMod);
  v.Field("damage", damage);
  v.Field("explosionRadius", explosionRadius);
  v.Field("explosionForce", explosionForce);
  v.Field("explosionEffect", explosionEffect);
}
