#include "game/combat/FighterTargets.h"

#include "engine/ai/AiWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/combat/HealthController.h"

namespace {

// Eyes aim at the middle of the fighter's own collider (upright fighters);
// without one, a body's height above its origin.
float AimHeight(const HealthController& fighter) {
  constexpr float kBodyMiddle = 1.0f;
  const nox::Collider* body = fighter.GetComponent<nox::Collider>();
  if (!body) return kBodyMiddle;
  return body->center().y * fighter.transform().lossyScale().y;
}

}  // namespace

void FighterTargets::Add(HealthController& fighter) {
  nox::AiWorld& ai = nox::AiWorld::Of(fighter.engine());
  if (!ai.hasHostilityTest()) ai.SetSideRule({&TargetSide, &ViewerSide, &IsHostileSide});
  ai.AddTarget(fighter.transform(), 0, AimHeight(fighter));
}

void FighterTargets::Remove(HealthController& fighter) {
  nox::AiWorld* ai = fighter.engine().GetSystem<nox::AiWorld>();
  if (!ai) return;
  // Another health of the object's own that is still registered keeps it a
  // target; only the object's components are looked at, not every fighter's.
  if (!HealthController::Controllers(fighter.engine()).empty())
    for (const auto& c : fighter.sceneObject().components())
      if (const auto* other = dynamic_cast<const HealthController*>(c.get()); other && other != &fighter && other->registered())
        return;
  ai->RemoveTarget(fighter.transform());
}

bool FighterTargets::IsHostile(const nox::SceneObject& viewer, const nox::SceneObject& target) {
  return IsHostileSide(ViewerSide(viewer), TargetSide(target));
}

const nox::Component* FighterTargets::TargetSide(const nox::SceneObject& target) {
  return target.GetComponent<HealthController>();
}

const nox::Component* FighterTargets::ViewerSide(const nox::SceneObject& viewer) {
  return viewer.GetComponentInParent<HealthController>();
}

bool FighterTargets::IsHostileSide(const nox::Component* viewer, const nox::Component* target) {
  const auto* seen = static_cast<const HealthController*>(target);
  const auto* self = static_cast<const HealthController*>(viewer);
  if (seen && !seen->Alive) return false;
  if (self && !self->Alive) return false;
  if (!seen || !self) return true;
  return self->Team != seen->Team;
}
