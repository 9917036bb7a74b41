#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"

// Shakes the main camera once, when its object starts (an explosion's
// effect): `amplitude` world units dying out over `duration` seconds, less
// the farther the blast is from the camera's follow point (the camera's
// parent, or the camera itself without one), nothing from `range` on.
class ExplosionShake : public nox::Behaviour {
 public:
  void Start() override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  float amplitude = 0.35f;
  float duration = 0.5f;
  float range = 30.0f;
};
