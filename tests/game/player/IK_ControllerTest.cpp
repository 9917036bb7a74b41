/*
 * Checks that one IK pass hands the poses of two target transforms to the animator's hand goals,
 * by calling OnAnimatorIK directly and reading the goals back, with no frame run.
 */
#include "engine/animation/Animator.h"
#include "game/player/IK_Controller.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

TEST(IK_ControllerTest, PinsBothHandsFullyToTheirTargets) {
  Engine engine;
  SceneObject& body = engine.CreateObject("body");
  auto& anim = body.AddComponent<Animator>();
  auto& ik = body.AddComponent<IK_Controller>();
  Transform& right = engine.CreateObject("right").transform();
  Transform& left = engine.CreateObject("left").transform();
  right.SetPosition({1, 2, 3});
  // The two yaws differ in size and sign, and the positions in x, so swapping the hands would fail
  // the checks below.
  right.SetEulerAngles({0, 90, 0});
  left.SetPosition({-1, 2, 3});
  left.SetEulerAngles({0, -45, 0});
  DesignValues::SetRef(ik, "anim", &anim);
  DesignValues::SetRef(ik, "rightHandTarget", &right);
  DesignValues::SetRef(ik, "leftHandTarget", &left);
  ik.OnAnimatorIK(0);
  for (AvatarIKGoal g : {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand}) {
    EXPECT_FLOAT_EQ(anim.GetIKPositionWeight(g), 1);
    EXPECT_FLOAT_EQ(anim.GetIKRotationWeight(g), 1);
  }
  EXPECT_EQ(anim.GetIKPosition(AvatarIKGoal::RightHand), right.position());
  EXPECT_EQ(anim.GetIKRotation(AvatarIKGoal::RightHand), right.rotation());
  EXPECT_EQ(anim.GetIKPosition(AvatarIKGoal::LeftHand), left.position());
  EXPECT_EQ(anim.GetIKRotation(AvatarIKGoal::LeftHand), left.rotation());
  // Nothing here sets a foot goal, so a weight of 0 shows that the pass touches no more than it
  // should.
  EXPECT_FLOAT_EQ(anim.GetIKPositionWeight(AvatarIKGoal::LeftFoot), 0);
}

}  // namespace
}  // namespace nox::test
