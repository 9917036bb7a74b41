/*
 * Builds small trees of scene objects and checks how local and world poses, activity, parent links
 * and name lookup follow from the hierarchy. Each test makes its own objects through Make, changes
 * them through their transforms, then reads the results back through ExpectNear or direct
 * comparisons.
 */
#include "support/EngineTest.h"

namespace nox::test {
namespace {

// Compares axis by axis with an absolute tolerance, since rotations leave rounding errors. A
// failure is reported at these lines, not at the caller's.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(EngineTest, WorldPoseFollowsTheParentChain) {
  SceneObject& parent = Make("parent");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetRotation(Quaternion::Euler(0, 90, 0));
  SceneObject& child = Make("child", &parent.transform());
  child.transform().SetLocalPosition({0, 0, 1});
  // The parent's 90 degree turn about y takes local +z to world +x, so the child lies at 10 + 1 =
  // 11.
  ExpectNear(child.transform().position(), {11, 0, 0});
  ExpectNear(child.transform().forward(), Vector3::right());
  child.transform().SetPosition({10, 5, 0});
  ExpectNear(child.transform().localPosition(), {0, 5, 0});
}

TEST_F(EngineTest, SetParentKeepsWorldPoseOrLocalValues) {
  SceneObject& a = Make("a");
  a.transform().SetPosition({5, 0, 0});
  a.transform().SetLocalScale({2, 2, 2});
  SceneObject& b = Make("b");
  b.transform().SetPosition({1, 1, 1});
  b.transform().SetParent(&a.transform());  // keeps world pose
  ExpectNear(b.transform().position(), {1, 1, 1});
  // The world offset (1 - 5, 1, 1) divided by the parent's scale of 2.
  ExpectNear(b.transform().localPosition(), {-2, 0.5f, 0.5f});
  ExpectNear(b.transform().lossyScale(), {1, 1, 1});
  SceneObject& c = Make("c");
  c.transform().SetLocalPosition({1, 0, 0});
  c.transform().SetParent(&a.transform(), false);  // keeps local values
  // Local x of 1 is doubled by the parent's scale and added to its 5.
  ExpectNear(c.transform().position(), {7, 0, 0});
  b.transform().SetParent(nullptr);
  ExpectNear(b.transform().position(), {1, 1, 1});
  EXPECT_EQ(a.transform().childCount(), 1);
  // With b gone, c moves up to index 0.
  EXPECT_EQ(&a.transform().GetChild(0), &c.transform());
}

TEST_F(EngineTest, ReparentingUnderAnInactiveParentDeactivates) {
  SceneObject& off = Make("off");
  off.SetActive(false);
  SceneObject& o = Make("o");
  o.transform().SetParent(&off.transform());
  EXPECT_FALSE(o.activeInHierarchy());
  o.transform().SetParent(nullptr);
  // The object's own active flag was never cleared, so leaving the inactive parent is enough.
  EXPECT_TRUE(o.activeInHierarchy());
}

TEST_F(EngineTest, ParentCyclesAreRefused) {
  SceneObject& a = Make("a");
  SceneObject& b = Make("b", &a.transform());
  // A refused call must leave both links as they were.
  a.transform().SetParent(&b.transform());
  EXPECT_EQ(a.transform().parent(), nullptr);
  EXPECT_EQ(b.transform().parent(), &a.transform());
}

TEST_F(EngineTest, FindWalksDescendantsInSiblingOrder) {
  SceneObject& root = Make("root");
  SceneObject& a = Make("a", &root.transform());
  Make("hand", &a.transform());
  SceneObject& hand2 = Make("hand", &root.transform());
  // The hand under a is deeper but comes first, because a's subtree is searched before its sibling
  // hand2. A search level by level would return hand2.
  EXPECT_EQ(&root.transform().Find("hand")->sceneObject(), &a.transform().GetChild(0).sceneObject());
  EXPECT_EQ(hand2.transform().GetSiblingIndex(), 1);
  EXPECT_EQ(root.transform().Find("none"), nullptr);
}

}  // namespace
}  // namespace nox::test
