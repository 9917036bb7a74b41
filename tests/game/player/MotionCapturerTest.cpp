/*
 * Builds small bone hierarchies and checks how a MotionCapturer pairs follower bones with target
 * bones and then copies their poses. Init fills bonesData from the two roots, and later frames
 * move the followers from that list, so Init has to come before the frame that is checked. Pairing
 * is judged by names joined as "follower<-target", copying by comparing world poses after a frame.
 */
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "game/player/MotionCapturer.h"
#include "support/EngineTest.h"

namespace nox::test {
namespace {

class MotionCapturerTest : public EngineTest {
 protected:
  // A chain-free skeleton: a root with the named bones as its children.
  Transform& Skeleton(const std::string& rootName, const std::vector<std::string>& bones) {
    // The root counts as a bone too: skeletons whose roots share a name get a root pair, while
    // roots named "t" and "f" stay unpaired.
    Transform& root = Make(rootName).transform();
    for (const auto& b : bones) Make(b, &root);
    return root;
  }
  // Sets the roots but leaves Init to the test, which can change the search settings first.
  MotionCapturer& Copier(Transform& target, Transform& follower) {
    auto& c = Make("copier").AddComponent<MotionCapturer>();
    c.targetRoot = &target;
    c.followerRoot = &follower;
    return c;
  }
  static std::vector<std::string> Pairs(const MotionCapturer& c) {
    std::vector<std::string> out;
    for (const auto& p : c.bonesData)
      out.push_back(p.follower->sceneObject().name + "<-" + p.target->sceneObject().name);
    return out;
  }
};

TEST_F(MotionCapturerTest, PairsByNameInTargetOrderIncludingRoots) {
  Transform& target = Skeleton("root", {"A", "B", "C"});
  Transform& follower = Skeleton("root", {"C", "A"});
  MotionCapturer& c = Copier(target, follower);
  // B has no namesake in the follower and yields no pair. A comes before C although the follower
  // lists C first.
  c.Init();
  EXPECT_EQ(Pairs(c), (std::vector<std::string>{"root<-root", "A<-A", "C<-C"}));
  EXPECT_EQ(c.bonesData[1].follower.get(), follower.Find("A"));
  EXPECT_EQ(c.bonesData[1].target.get(), target.Find("A"));
}

TEST_F(MotionCapturerTest, FirstNamesakeInHierarchyOrderWinsAndInactiveBonesAreSkipped) {
  Transform& target = Skeleton("t", {"hand", "arm"});
  Transform& follower = Make("f").transform();
  Transform& upper = Make("upper", &follower).transform();
  Transform& deepHand = Make("hand", &upper).transform();  // depth first: before the later sibling
  Make("hand", &follower);
  SceneObject& hiddenArm = Make("arm", &follower);
  hiddenArm.SetActive(false);
  MotionCapturer& c = Copier(target, follower);
  // The inactive "arm" is the follower's sole bone of that name, so the target's arm stays
  // unpaired.
  c.Init();
  ASSERT_EQ(Pairs(c), (std::vector<std::string>{"hand<-hand"}));
  EXPECT_EQ(c.bonesData[0].follower.get(), &deepHand);
}

TEST_F(MotionCapturerTest, SpecTargetsAloneWhenAutoSearchIsOff) {
  Transform& target = Skeleton("t", {"armL", "armR", "leg"});
  Transform& follower = Skeleton("f", {"armL", "armR", "leg"});
  MotionCapturer& c = Copier(target, follower);
  c.autoSearch = false;
  // The list decides the order of the pairs, its null entry is passed over, and "leg" is left out
  // although both sides have it.
  c.specTargets = {target.Find("armR"), target.Find("armL"), nullptr};
  c.Init();
  EXPECT_EQ(Pairs(c), (std::vector<std::string>{"armR<-armR", "armL<-armL"}));
}

TEST_F(MotionCapturerTest, InitTwiceLeavesOneSetAndClearEmpties) {
  Transform& target = Skeleton("t", {"A"});
  Transform& follower = Skeleton("f", {"A"});
  MotionCapturer& c = Copier(target, follower);
  c.Init();
  c.Init();
  EXPECT_EQ(c.bonesData.size(), 1u);
  c.Clear();
  EXPECT_TRUE(c.bonesData.empty());
  // With a root missing, Init leaves the list empty and does not throw.
  c.followerRoot = nullptr;
  c.Init();
  EXPECT_TRUE(c.bonesData.empty());
}

TEST_F(MotionCapturerTest, AfterFrameFollowersTakeWorldPoseButNotScale) {
  Transform& target = Skeleton("root", {"A"});
  Transform& follower = Skeleton("root", {"A"});
  target.SetPosition({5, 0, 0});
  target.SetEulerAngles({0, 90, 0});
  Transform& bone = *target.Find("A");
  // The root's yaw of 90 degrees turns local (0, 1, 2) into (2, 1, 0), so the bone stands at (7,
  // 1, 0) in the world.
  bone.SetLocalPosition({0, 1, 2});
  bone.SetLocalScale({2, 2, 2});
  follower.SetPosition({-3, 0, 0});
  MotionCapturer& c = Copier(target, follower);
  c.Init();
  Frame();
  Transform& copy = *follower.Find("A");
  EXPECT_EQ(follower.position(), target.position());
  EXPECT_EQ(copy.position(), bone.position());
  EXPECT_EQ(copy.rotation(), bone.rotation());
  EXPECT_EQ(copy.localScale(), Vector3::one());
}

TEST_F(MotionCapturerTest, DestroyedFollowerIsSkippedAndDroppedByNextInit) {
  Transform& target = Skeleton("t", {"A", "B"});
  Transform& follower = Skeleton("f", {"A", "B"});
  target.SetPosition({1, 1, 1});
  MotionCapturer& c = Copier(target, follower);
  c.Init();
  engine.Destroy(follower.Find("A")->sceneObject());
  Frame();
  target.SetPosition({4, 4, 4});
  Frame();
  EXPECT_EQ(Errors(), 0u);
  // The pair with the destroyed bone keeps its place in the list until Init rebuilds it; frames
  // pass over it.
  EXPECT_EQ(c.bonesData.size(), 2u);
  EXPECT_EQ(follower.Find("B")->position(), target.Find("B")->position());
  c.Init();
  EXPECT_EQ(Pairs(c), (std::vector<std::string>{"B<-B"}));
}

TEST_F(MotionCapturerTest, FollowersShowTheAnimatedPoseOfTheSameFrame) {
  Transform& target = Skeleton("root", {"A"});
  Transform& follower = Skeleton("root", {"A"});
  auto clip = std::make_shared<AnimationClip>();
  clip->length = 1.0f;
  clip->curves = {{"A", {{0, {0, 0, 0}}, {1, {0, 2, 0}}}, {{0, Quaternion::identity()}, {1, Quaternion::Euler(0, 90, 0)}}, {}}};
  auto controller = std::make_shared<AnimatorController>();
  controller->states = {{"swing", clip, 1.0f}};
  target.sceneObject().AddComponent<Animator>().SetRuntimeAnimatorController(controller);
  Copier(target, follower).Init();
  for (int i = 0; i < 5; ++i) {
    Frame(0.1f);
    SCOPED_TRACE(i);
    // Equality within the same frame needs the copy to run after the animator has posed the
    // target; the other order would leave the follower a frame behind.
    EXPECT_EQ(follower.Find("A")->position(), target.Find("A")->position());
    EXPECT_EQ(follower.Find("A")->rotation(), target.Find("A")->rotation());
  }
  // Guards against a pass in which nothing moved: five frames of 0.1 s reach the middle of a curve
  // that rises from 0 to 2.
  EXPECT_GT(target.Find("A")->position().y, 0.5f);
}

}  // namespace
}  // namespace nox::test
