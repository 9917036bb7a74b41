#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

namespace nox {
class Animator;
}

// One visual tier of the creature: the look it shows from `minimalLevel` on.
// Each tier is a scene object of its own; exactly one is active at a time.
class VisualLevelData : public nox::Behaviour {
 public:
  int minimalLevel = 1;
  nox::Ref<nox::Animator> noxAnimator;
  nox::Ref<nox::SceneObject> noxCreatureGO;
  nox::Ref<nox::Animator> creatureScaleAnimator;
  nox::Ref<nox::Animator> creatureAnimator;

  void VisitFields(nox::FieldVisitor& v) override;
};
