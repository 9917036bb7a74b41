#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// Keeps the camera rig's follow point on the ground under the creature, so
// the view follows it across the level without rising and falling with it.
class CameraController : public nox::Behaviour {
 public:
  void LateUpdate() override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  nox::Ref<nox::Transform> follow_point;
};
