#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace nox {
class Rigidbody;
class Template;
}  // namespace nox

// A falling bomb placed by the level: unarmed for `startDropDelay` seconds,
// then it bursts into its effect on the first solid contact that is not on
// the "Bullet" layer and removes itself. It also goes when it falls below a
// height of -20 and 10 seconds after its start.
class BulletBombCollider : public nox::Behaviour {
 public:
  // Factor on the world gravity for the bomb's fall.
  float GravityMod = 1.0f;
  float startDropDelay = 0.15f;

  nox::Vector3 Velocity() const;
  void SetVelocity(nox::Vector3 v);
  // Turns the bomb along its velocity.
  void Normalize();
  bool armed() const { return canBlow; }

  void Start() override;
  void Update() override;
  void OnCollisionEnter(const nox::Collision& collision) override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  nox::Routine Arming();

  nox::AssetRef<nox::Template> fxToSpawn;
  nox::Ref<nox::Rigidbody> m_PhysicsBody;
  bool canBlow = false;
};
