#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"

// A billboard: after every frame it turns parallel to the main camera's view
// plane, as upright as that plane allows.
class RotateToCamera : public nox::Behaviour {
 public:
  void LateUpdate() override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  bool invertForward = false;
};
