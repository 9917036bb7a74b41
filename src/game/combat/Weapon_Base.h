#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

namespace nox {
class Animator;
}
class HealthController;

// Base of the weapons that fire on their own at whatever their target
// finder chose: the owner, the target, the shot's animation trigger and the
// noise a shot of the player's side makes.
class Weapon_Base : public nox::Behaviour {
 public:
  nox::Ref<nox::Animator> characterAnimator;
  std::string shootAnimationKey = "shot";
  nox::Ref<HealthController> owner;
  // Written only by the target finder; not a design value.
  nox::Ref<HealthController> currentTarget;

  // A target that still exists and a living owner; the target's own alive
  // flag is the finder's business.
  bool CanShoot() const;
  // The owner lives. An owner destroyed since it was set counts as dead: a
  // soldier's weapon stays in the hand of the body its removed object leaves
  // behind, and a host's health is removed when it becomes a follower; the
  // weapon holds fire in both.
  bool OwnerAlive() const;
  // Ends every shot: a shot by the creature or a follower alerts the enemies around.
  virtual void MakeShot();
  // Puts the weapon's timing back to its start.
  virtual void ResetCooldown() {}

  void VisitFields(nox::FieldVisitor& v) override;
};
