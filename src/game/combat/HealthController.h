#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Callbacks.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Vector3.h"

namespace nox {
class Template;
}

// Health, team and alive flag of one fighter (the creature, an enemy, a
// follower). Damage and death reach the body's other components through the
// two multicast callbacks; target finders and projectiles know fighters by
// this component.
class HealthController : public nox::Behaviour {
 public:
  using GenericEntityEvent = nox::Multicast<>;
  using FloatEntityEvent = nox::Multicast<float, nox::Vector3>;

  // First, beside the component's own fields: target finders read the team
  // (and their choice the alive flag) for every fighter in their volume
  // every physics step.
  int32_t Team = 0;
  bool Alive = false;
  float MaxHealth = 0.0f;
  float Health = 0.0f;
  float invincTime = 0.0f;
  bool destroyOnDeath = false;
  GenericEntityEvent OnDeath;
  FloatEntityEvent OnDamage;
  FloatEntityEvent OnDamageDealt;
  std::string SpecialName;

  // Every health component that has started and not yet been destroyed, in
  // the engine it lives in (a registry per engine, so separate engines never
  // see each other's fighters).
  static const std::vector<HealthController*>& Controllers(nox::Engine& engine);
  // Whether this one is among them.
  bool registered() const { return registered_; }

  float percentHealth() const;
  // Returns the health actually removed.
  float TakeDamage(float dmg, nox::Vector3 hitPoint);
  // Returns the health actually added.
  float TakeHealing(float heal);

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  void SpawnBlood();

  nox::AssetRef<nox::Template> bloodTemplate;
  bool registered_ = false;
};
