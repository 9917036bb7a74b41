#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace nox {
class Collider;
class Rigidbody;
class Template;
class Transform;
}  // namespace nox
class HealthController;

// A thrown grenade: a ballistic arc to the point where its target stood,
// an explosion there once the flight time has passed, or at once where it
// touches a wall. The explosion hurts every fighter of another team than the
// thrower's in its radius and throws every loose solid object around.
class Grenade : public nox::Behaviour {
 public:
  // The thrower; its team is spared by the explosion. Set by the launcher.
  nox::Ref<HealthController> owner;

  nox::Vector3 Velocity() const;
  void SetVelocity(nox::Vector3 v);

  // Launches from `from` toward where `target` stands now.
  void MakeShot(nox::Transform& from, nox::Transform& target);
  void MakeShot(nox::Transform& target);
  // Detached, turned along the body's velocity, and handed to physics.
  void Normalize();
  // Launch velocity toward `destination` and its flight time in seconds. A
  // destination beyond the reach is thrown at 45 degrees, the farthest the
  // speed carries; without any gravity to arc under, the result is zero.
  nox::Vector3 CalculateVelocity(nox::Vector3 origin, nox::Vector3 destination, float& flightTime);

  void OnCollisionEnter(const nox::Collision& collision) override;
  void VisitFields(nox::FieldVisitor& v) override;

 protected:
  virtual float CalculateMinimalBulletSpeed();

 private:
  struct Throw {
    nox::Vector3 velocity;
    float flightTime = 0.0f;
    nox::Vector3 landing;  // where the timed explosion happens
    bool solvable = false;
  };
  Throw Solve(nox::Vector3 origin, nox::Vector3 destination);
  // GravityMod, or 1 for a GravityMod of zero or less: those have no arc
  // (a zero or imaginary speed), and the body falls under the world gravity anyway.
  float GravityFactor() const;
  float WorldGravity() const;
  void ScheduleExplosion(const Throw& t, float distance);
  void ExplodeAndRemove(nox::Vector3 point);
  void CreateExplosion(nox::Vector3 point);
  void Push(nox::Collider& collider);

  nox::Ref<nox::Rigidbody> physicsBody;
  float GravityMod = 1.0f;
  float damage = 1.0f;
  float explosionRadius = 5.0f;
  float explosionForce = 100.0f;
  nox::AssetRef<nox::Template> explosionEffect;

  bool exploded_ = false;
  std::vector<nox::Collider*> hits_;
};
