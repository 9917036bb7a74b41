/*
 * Feeds the animator's hand goals from two target transforms on each inverse-kinematics callback,
 * at full weight for position and rotation, whatever the layer.
 */
#include "game/player/IK_Controller.h"

#include "engine/animation/Animator.h"

void IK_Controller::OnAnimatorIK(int) {
  using nox::AvatarIKGoal;
  nox::Animator& a = *anim;
  a.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
  a.SetIKRotationWeight(AvatarIKGoal::RightHand, 1.0f);
  a.SetIKPositionWeight(AvatarIKGoal::LeftHand, 1.0f);
  a.SetIKRotationWeight(AvatarIKGoal::LeftHand, 1.0f);
  // The targets' world poses are read afresh on each call, so the hands follow targets that move.
  a.SetIKPosition(AvatarIKGoal::RightHand, rightHandTarget->position());
  a.SetIKRotation(AvatarIKGoal::RightHand, rightHandTarget->rotation());
  a.SetIKPosition(AvatarIKGoal::LeftHand, leftHandTarget->position());
  a.SetIKRotation(AvatarIKGoal::LeftHand, leftHandTarget->rotation());
}

void IK_Controller::VisitFields(nox::FieldVisitor& v) {
  // All three are required because OnAnimatorIK dereferences each of them.
  v.Field("anim", anim, nox::kFieldRequired);
  v.Field("rightHandTarget", rightHandTarget, nox::kFieldRequired);
  v.Field("leftHandTarget", leftHandTarget, nox::kFieldRequired);
}
