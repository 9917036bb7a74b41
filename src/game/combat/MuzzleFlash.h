#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Vector3.h"

// The flash of a shot where it leaves the muzzle. It comes as a child of the
// bolt a weapon fires (the bolt appears at the muzzle, facing the aim), so
// every weapon that fires bolts flashes without knowing of it. It leaves the
// bolt at once, keeping its world pose, since the bolt flies on; it shrinks
// toward `endScale` of its size over `showTime` seconds and is removed then.
class MuzzleFlash : public nox::Behaviour {
 public:
  void Awake() override;
  void Update() override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  float showTime = 0.06f;
  float endScale = 0.4f;
  nox::Vector3 startScale_ = nox::Vector3::one();
  float age_ = 0.0f;
};
