#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector3.h"

namespace nox {
class Transform;
}
class HealthController;

// The creature's aim: the living enemies around it, and every frame its aim
// roots turned in the horizontal plane toward the nearest of them (or
// straight ahead when there is none).
class AimTargetFinder : public nox::Behaviour {
 public:
  nox::Ref<nox::Transform> aimRoot;
  // Further transforms turned with the aim root: a host's weapon and target
  // finder while the creature possesses it. Not a design value.
  std::vector<nox::Ref<nox::Transform>> additionalAimRoots;
  // Living enemies that entered the volume, in order of arrival.
  std::vector<nox::Ref<HealthController>> targets;

  // The listed fighter nearest to `from` in the horizontal plane, or empty.
  nox::Ref<nox::Transform> GetNearestTarget(nox::Vector3 from) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(nox::Collider& other) override;
  void OnTriggerExit(nox::Collider& other) override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  // Drops fighters that are gone, switched off or now allies.
  void DropInvalid();
  // Turns the aim roots toward the nearest listed fighter, or straight ahead.
  void TurnToNearest();
  // One pass at once and then one at the end of every frame, while enabled.
  nox::Routine Check();

  nox::Ref<HealthController> ownHealthController;
  nox::RoutineHandle checkRoutine;
};
