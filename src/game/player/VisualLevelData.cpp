/*
 * Hands the tier's data to the field visitor. The three animators are marked required; the minimal
 * level and the creature object are not.
 */
#include "game/player/VisualLevelData.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"

void VisualLevelData::VisitFields(nox::FieldVisitor& v) {
  v.Field("minimalLevel", minimalLevel);
  v.Field("noxAnimator", noxAnimator, nox::kFieldRequired);
  v.Field("noxCreatureGO", noxCreatureGO);
  v.Field("creatureScaleAnimator", creatureScaleAnimator, nox::kFieldRequired);
  v.Field("creatureAnimator", creatureAnimator, nox::kFieldRequired);
}
