#pragma once
#include "engine/core/Ref.h"
#include "game/combat/Weapon_Base.h"

namespace nox {
class ParticleSystem;
class Template;
class Transform;
}  // namespace nox

// A grenade launcher: while enabled it throws a grenade at its target as
// soon as it has one, then again every `cooldown` seconds. Unlike the guns
// it does not ask whether its owner lives.
class GrenadeWeapon : public Weapon_Base {
 public:
  float cooldown = 3.0f;

  // Starts the throwing afresh: a launcher with a target throws at once.
  void ResetCooldown() override;

  // A cooldown at or below 0 (or not a number) would throw every frame; the
  // launcher waits kShortestCooldown instead, and says so when it is made.
  static constexpr float kShortestCooldown = 0.5f;
  float ThrowInterval() const { return cooldown > 0.0f ? cooldown : kShortestCooldown; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  nox::Routine Throwing();
  void Throw();

  nox::AssetRef<nox::Template> grenadeTemplate;
  nox::Ref<nox::Transform> shootPoint;
  nox::Ref<nox::ParticleSystem> muzzleFlash;
  nox::RoutineHandle throwing_;
};
