#include "game/combat/TargetFinder.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/combat/HealthController.h"
#include "game/combat/Weapon_Base.h"

void TargetFinder::ClearTargets() {
  _targets.clear();
  if (Weapon_Base* w = weapon.get()) w->currentTarget = nullptr;
}

void TargetFinder::OnEnable() { StartRoutine(Targeting()); }

void TargetFinder::OnTriggerEnter(nox::Collider& other) { List(other); }

// Stay reports list again what a cleared list or a team change left out.
void TargetFinder::OnTriggerStay(nox::Collider& other) { List(other); }

void TargetFinder::OnTriggerExit(nox::Collider& other) {
  HealthController* fighter = other.sceneObject().GetComponent<HealthController>();
  if (!fighter) return;
  auto it = std::find(_targets.begin(), _targets.end(), fighter);
  if (it != _targets.end()) _targets.erase(it);
}

// Dead fighters are listed too; the choice skips them.
void TargetFinder::List(nox::Collider& other) {
  HealthController* fighter = other.sceneObject().GetComponent<HealthController>();
  if (!fighter || fighter->Team == ownerHC->Team) return;
  if (std::find(_targets.begin(), _targets.end(), fighter) != _targets.end()) return;
  _targets.emplace_back(fighter);
}

// The owner's team is read again here, since it may have changed since the
// entry was listed.
HealthController* TargetFinder::Choose() const {
  for (const nox::Ref<HealthController>& entry : _targets) {
    HealthController* fighter = entry.get();
    if (fighter && fighter->Alive && fighter->Team != ownerHC->Team) return fighter;
  }
  return nullptr;
}

nox::Routine TargetFinder::Targeting() {
  for (;;) {
    weapon->currentTarget = Choose();
    co_await nox::WaitForSeconds{kChoiceInterval};
  }
}

void TargetFinder::VisitFields(nox::FieldVisitor& v) {
  v.Field("ownerHC", ownerHC, nox::kFieldRequired);
  v.Field("weapon", weapon, nox::kFieldRequired);
}
