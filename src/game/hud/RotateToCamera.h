#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

// A billboard: after every frame it turns parallel to the main camera's view
// plane, as upright as that plane allows.
class RotateToCamera : public nox::Behaviour {
 public:
  void LateUpdate() override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  // The turn is a function of the view direction alone, and the local
  // rotation it gives of the parent's turn too: each is worked out again
  // only when what it depends on changed since the last frame.
  struct Last {
    nox::Vector3 view;
    nox::Quaternion turn;
    nox::Quaternion parentTurn;
    nox::Quaternion local;
    bool viewKnown = false;
    bool localKnown = false;
  };

  bool invertForward = false;
  Last last_;
};
