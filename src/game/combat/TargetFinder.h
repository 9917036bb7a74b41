#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class HealthController;
class Weapon_Base;

// An armed fighter's sense of whom to shoot: the fighters of other teams in
// its range volume, by order of arrival, and every 0.3 s the first living one
// written into the weapon's target. Keeps listing and choosing while disabled.
class TargetFinder : public nox::Behaviour {
 public:
  // Seconds between two choices of the weapon's target.
  static constexpr float kChoiceInterval = 0.3f;

  nox::Ref<Weapon_Base> weapon;
  // Candidates in the volume, in order of arrival; may hold destroyed entries.
  std::vector<nox::Ref<HealthController>> _targets;

  // Empties the list and, when there is a weapon, its target.
  void ClearTargets();
  // The fighter the finder serves (its team is the finder's side): a host
  // turned follower hands its finder to the follower's health.
  void SetOwner(const nox::Ref<HealthController>& owner) { ownerHC = owner; }

  void OnEnable() override;
  void OnTriggerEnter(nox::Collider& other) override;
  void OnTriggerStay(nox::Collider& other) override;
  void OnTriggerExit(nox::Collider& other) override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  void List(nox::Collider& other);
  // The entry naming this living fighter, or the list's end.
  std::vector<nox::Ref<HealthController>>::iterator Find(const HealthController* fighter);
  // The first listed fighter that exists, lives and is not on the owner's team.
  HealthController* Choose() const;
  // Runs until the object is deactivated or destroyed, disabled or not; each
  // enabling starts one more, and all of them make the same choice.
  nox::Routine Targeting();

  nox::Ref<HealthController> ownerHC;
};
