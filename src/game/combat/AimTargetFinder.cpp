/*
 * Keeps a list of enemy fighters from trigger events and turns the aim roots by it. Entering adds
 * to the list, leaving takes from it, and a routine that runs while the component is enabled drops
 * stale entries and turns the roots each frame. GetNearestTarget answers callers from the same
 * list.
 */
#include "game/combat/AimTargetFinder.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/combat/HealthController.h"
#include "game/core/Transform_Extension.h"

nox::Ref<nox::Transform> AimTargetFinder::GetNearestTarget(nox::Vector3 from) const {
  return Transform_Extension::NearestTransformXZ(from, targets);
}

void AimTargetFinder::OnEnable() { checkRoutine = StartRoutine(Check()); }

void AimTargetFinder::OnDisable() {
  // A loop left running would be joined by a second one at the next OnEnable.
  StopRoutine(checkRoutine);
  checkRoutine = {};
}

// The roots turn in the very physics step that reports the fighter, not
// only at the end of the frame.
void AimTargetFinder::OnTriggerEnter(nox::Collider& other) {
  HealthController* fighter = other.sceneObject().GetComponent<HealthController>();
  if (!fighter) return;
  // A fighter with several colliders can enter more than once, but is listed once.
  if (fighter->Alive && fighter->Team != ownHealthController->Team &&
      std::find(targets.begin(), targets.end(), fighter) == targets.end())
    targets.emplace_back(fighter);
  TurnToNearest();
}

void AimTargetFinder::OnTriggerExit(nox::Collider& other) {
  HealthController* fighter = other.sceneObject().GetComponent<HealthController>();
  if (!fighter) return;
  auto it = std::find(targets.begin(), targets.end(), fighter);
  // The roots are not turned here; the next turn picks another fighter or straight ahead.
  if (it != targets.end()) targets.erase(it);
}

// A dead fighter whose object still exists and is active stays: the aim
// keeps pointing at the body until it is removed or switched off.
void AimTargetFinder::DropInvalid() {
  const int32_t ownTeam = ownHealthController->Team;
  std::erase_if(targets, [ownTeam](const nox::Ref<HealthController>& entry) {
    const HealthController* fighter = entry.get();
    // The null test must come first, as the other two read through the pointer. The entries that
    // remain keep their order of arrival.
    return !fighter || !fighter->sceneObject().activeSelf() || fighter->Team == ownTeam;
  });
}

void AimTargetFinder::TurnToNearest() {
  const nox::Transform& self = transform();
  const nox::Ref<nox::Transform> nearest = Transform_Extension::NearestTransformXZ(self.position(), targets);
  if (nearest) {
    Transform_Extension::Rotate_LookTargetXZ(*aimRoot, *nearest);
    for (const nox::Ref<nox::Transform>& root : additionalAimRoots)
      if (nox::Transform* t = root.get()) Transform_Extension::Rotate_LookTargetXZ(*t, *nearest);
  } else {
    const nox::Vector3 ahead = self.position() + self.forward();
    Transform_Extension::Rotate_LookTargetXZ(*aimRoot, ahead);
    for (const nox::Ref<nox::Transform>& root : additionalAimRoots)
      if (nox::Transform* t = root.get()) Transform_Extension::Rotate_LookTargetXZ(*t, ahead);
  }
}

nox::Routine AimTargetFinder::Check() {
  for (;;) {
    // Dropping first keeps the aim off a fighter that has just been switched off or changed sides.
    DropInvalid();
    TurnToNearest();
    co_await nox::WaitForEndOfFrame{};
  }
}

// The lists targets and additionalAimRoots are filled at run time and so are not visited as
// fields.
void AimTargetFinder::VisitFields(nox::FieldVisitor& v) {
  v.Field("ownHealthController", ownHealthController, nox::kFieldRequired);
  v.Field("aimRoot", aimRoot, nox::kFieldRequired);
}
