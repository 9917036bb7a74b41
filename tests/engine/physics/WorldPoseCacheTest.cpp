// The physics read-back writes the poses of bodies, nested or not; the cached
// world values of the bodies and of everything beneath them must follow.
#include "PhysicsTest.h"
#include "support/UncachedWorldPose.h"

namespace nox::test {
namespace {

TEST_F(PhysicsTest, ReadBackKeepsCachedWorldPosesOfBodiesAndTheirChildrenCurrent) {
  SceneObject& holder = At("holder", {3, 4, 5});
  holder.transform().SetRotation(Quaternion::Euler(10, 30, 50));
  holder.transform().SetLocalScale({2, 1, 0.5f});
  SceneObject& nested = At("nested", {3, 8, 5}, &holder.transform());
  Sphere(nested, 0.5f);
  Body(nested).AddForce({1, 0, 2}, ForceMode::VelocityChange);
  SceneObject& rootBody = At("root", {-3, 8, 0});
  Sphere(rootBody, 0.5f);
  Body(rootBody).AddTorque({0, 5, 1}, ForceMode::VelocityChange);
  SceneObject& below = At("below", {-3, 9, 1}, &rootBody.transform());
  SceneObject& leaf = At("leaf", {-3, 9, 2}, &below.transform());
  SceneObject& nestedChild = At("nestedChild", {4, 8, 5}, &nested.transform());
  for (int i = 0; i < 20; ++i) {
    for (SceneObject* o : {&holder, &nested, &rootBody, &below, &leaf, &nestedChild})
      ASSERT_EQ(WorldPoseMismatch(o->transform()), "") << o->name << " after step " << i;
    Steps(1);
  }
  EXPECT_LT(leaf.transform().position().y, 9.0f);  // it fell with its body
}

}  // namespace
}  // namespace nox::test
