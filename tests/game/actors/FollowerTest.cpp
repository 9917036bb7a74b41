/*
 * Checks that a Follower keeps its offset from a target and is destroyed with it. The link runs
 * through the target's TransformStateTracker: the follower listens to its OnDestroyEvent, so the
 * tests count listeners to see that changing the target or removing the follower unhooks it.
 */
#include "game/actors/Follower.h"
#include "game/hud/TransformStateTracker.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

class FollowerTest : public GameTest {
 protected:
  Follower& MakeFollower(Transform* target, Vector3 offset, Transform* parent = nullptr) {
    auto& f = Make("Follower", parent).AddComponent<Follower>();
    // Sets the field directly, before the first frame, so the follower's own start steps must hook
    // up the target without a call to SetTarget.
    DesignValues::SetRef(f, "target", target);
    f.offset = offset;
    return f;
  }
};

TEST_F(FollowerTest, StandsAtTheOffsetFromItsTargetAfterEveryFrameDetachedFromItsParent) {
  Transform& target = Make("Target").transform();
  Transform& holder = Make("Holder").transform();
  holder.SetPosition({5, 5, 5});
  Follower& f = MakeFollower(&target, {0, 2, 0}, &holder);
  f.transform().SetRotation(Quaternion::Euler(0, 30, 0));
  Frame();
  EXPECT_EQ(f.transform().parent(), nullptr);
  EXPECT_EQ(f.transform().position(), Vector3(0, 2, 0));
  target.SetPosition({3, 1, -4});
  Frame();
  EXPECT_EQ(f.transform().position(), Vector3(3, 3, -4));
  EXPECT_NEAR(f.transform().eulerAngles().y, 30.0f, 1e-3f) << "rotation is not touched";
  // A tracker was added to the target, which had none.
  EXPECT_NE(target.sceneObject().GetComponent<TransformStateTracker>(), nullptr);
}

TEST_F(FollowerTest, GoesWithItsTargetButNotWithAFormerOne) {
  Transform& old = Make("Old").transform();
  Transform& next = Make("Next").transform();
  Follower& f = MakeFollower(&old, {});
  // A Ref turns empty once its object is destroyed, so it can still be asked after the follower is
  // gone, which the plain reference f cannot.
  Ref<SceneObject> follower = &f.sceneObject();
  Frame();
  f.SetTarget(&next);
  EXPECT_EQ(old.sceneObject().GetComponent<TransformStateTracker>()->OnDestroyEvent.size(), 0u);
  engine.Destroy(old.sceneObject());
  Frames(2);
  EXPECT_TRUE(follower);
  engine.Destroy(next.sceneObject());
  Frames(2);
  EXPECT_FALSE(follower);
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(FollowerTest, AFollowerRemovedFirstLeavesNoCallbackOnItsTarget) {
  Transform& target = Make("Target").transform();
  auto& tracker = target.sceneObject().AddComponent<TransformStateTracker>();
  int others = 0;
  tracker.OnDestroyEvent.AddListener([&others] { ++others; });
  Follower& f = MakeFollower(&target, {});
  Frame();
  // One listener is the test's and one the follower's, so the follower used the tracker already
  // there. After its removal one is left, and the final count of 1 shows that it was the test's.
  EXPECT_EQ(tracker.OnDestroyEvent.size(), 2u);
  engine.Destroy(f.sceneObject());
  Frame();
  EXPECT_EQ(tracker.OnDestroyEvent.size(), 1u);
  engine.Destroy(target.sceneObject());
  Frame();
  EXPECT_EQ(others, 1);
  EXPECT_EQ(Errors(), 0u);
}

}  // namespace
}  // namespace nox::test
