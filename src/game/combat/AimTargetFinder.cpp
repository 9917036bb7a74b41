#include "game/combat/AimTargetFinder.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/combat/HealthController.h"

nox::Ref<nox::Transform> AimTargetFinder::GetNearestTarget(nox::Vector3) const { return {}; }

void AimTargetFinder::OnEnable() {}
void AimTargetFinder::OnDisable() {}
void AimTargetFinder::OnTriggerEnter(nox::Collider&) {}
void AimTargetFinder::OnTriggerExit(nox::Collider&) {}

void AimTargetFinder::VisitFields(nox::FieldVisitor& v) {
  v.Field("ownHealthController", ownHealthController, nox::kFieldRequired);
  v.Field("aimRoot", aimRoot, nox::kFieldRequired);
}
