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

// Dead fighters are listed too; the choice skips them. Inlined into the
// report callbacks: a crowd sends one for every pair in a volume every step.
[[gnu::always_inline]] inline void TargetFinder::List(nox::Collider& other) {
  HealthController* fighter = other.sceneObject().GetComponent<HealthController>();
  if (!fighter || fighter->Team == ownerHC->Team) return;
  if (Find(fighter) != _targets.end()) return;
  _targets.emplace_back(fighter);
}

void TargetFinder::OnEnable() { StartRoutine(Targeting()); }

void TargetFinder::OnTriggerEnter(nox::Collider& other) { List(other); }

// Stay reports list again what a cleared list or a team change left out.
void TargetFinder::OnTriggerStay(nox::Collider& other) { List(other); }

void TargetFinder::OnTriggerExit(nox::Collider& other) {
  HealthController* fighter = other.sceneObject().GetComponent<HealthController>();
  if (!fighter) return;
  auto it = Find(fighter);
  if (it != _targets.end()) _targets.erase(it);
}

// A crowd sends a stay for every fighter in the volume every step, and the
// enemies among them are nearly all listed already: the search compares
// addresses only. The fighter is one of its object's components, so it
// exists, and an entry names it exactly when it holds its life block.
std::vector<nox::Ref<HealthController>>::iterator TargetFinder::Find(const HealthController* fighter) {
  return std::find_if(_targets.begin(), _targets.end(),
                      [fighter](const nox::Ref<HealthController>& entry) { return entry.IsExisting(fighter); });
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
