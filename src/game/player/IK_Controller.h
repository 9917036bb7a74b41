#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace nox {
class Animator;
}

// Pins both hands of a skeleton to two target transforms through inverse
// kinematics.
class IK_Controller : public nox::Behaviour {
 public:
  void OnAnimatorIK(int layer) override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  nox::Ref<nox::Animator> anim;
  nox::Ref<nox::Transform> rightHandTarget;
  nox::Ref<nox::Transform> leftHandTarget;
};
