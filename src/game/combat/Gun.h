#pragma once
#include "engine/core/Asset.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "game/combat/Weapon_Base.h"

namespace nox {
class Template;
class Transform;
}  // namespace nox

// A weapon that fires one bolt at a time at its target, at most one per
// `shootCooldown`. Its timer counts while there is no target, so a gun that
// has waited long enough fires in the very frame it gets one.
class Gun : public Weapon_Base {
 public:
  // The gun may fire in its next frame.
  void ResetCooldown() override;

  void Update() override;
  void VisitFields(nox::FieldVisitor& v) override;

 protected:
  // The every-frame step: count the time, fire when it is due and there is a target.
  virtual void ShootBehavior();
  // Fires one bolt from the muzzle toward the aim point.
  virtual void Shoot();

  nox::Ref<nox::Transform> muzzlePoint;
  nox::Ref<nox::Transform> aimPoint;
  // Gun: least time between shots. Rifle: pause between the shots of a burst.
  float shootCooldown = 0.0f;

 private:
  nox::AssetRef<nox::Template> boltTemplate;
  float currentShootTime = 0.0f;
};
