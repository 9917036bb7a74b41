#include "game/combat/TargetFinder.h"

#include "engine/physics/Collider.h"
#include "game/combat/HealthController.h"
#include "game/combat/Weapon_Base.h"

void TargetFinder::ClearTargets() {
  _targets.clear();
  if (Weapon_Base* w = weapon.get()) w->currentTarget = nullptr;
}

void TargetFinder::OnEnable() {}
void TargetFinder::OnTriggerEnter(nox::Collider&) {}
void TargetFinder::OnTriggerStay(nox::Collider&) {}
void TargetFinder::OnTriggerExit(nox::Collider&) {}

void TargetFinder::VisitFields(nox::FieldVisitor& v) {
  v.Field("ownerHC", ownerHC, nox::kFieldRequired);
  v.Field("weapon", weapon, nox::kFieldRequired);
}
