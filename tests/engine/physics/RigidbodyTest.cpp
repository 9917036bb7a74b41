#include <cmath>
#include "PhysicsTest.h"

namespace nox::test {
namespace {

constexpr float kG = 9.81f;

TEST_F(PhysicsTest, GravityAcceleratesDynamicBodies) {
  SceneObject& ball = At("ball", {0, 10, 0});
  Sphere(ball, 0.5f);
  Rigidbody& rb = Body(ball);
  Steps(10);
  EXPECT_NEAR(rb.velocity().y, -kG * 10 * kStep, 1e-3f);
  // Semi-implicit Euler: the drop after n steps is g dt^2 n (n + 1) / 2.
  EXPECT_NEAR(ball.transform().position().y, 10 - kG * kStep * kStep * 55, 1e-3f);
  EXPECT_EQ(physics.gravity(), Vector3(0, -kG, 0));
}

TEST_F(PhysicsTest, AddForceIsAForceOverOneStepAndImpulseIsImmediate) {
  SceneObject& o = At("o", {0, 0, 0});
  Sphere(o, 0.5f);
  Rigidbody& rb = Body(o, false, false);
  rb.SetMass(2);
  rb.AddForce({10, 0, 0});
  EXPECT_EQ(rb.velocity(), Vector3());
  Steps(1);
  EXPECT_NEAR(rb.velocity().x, 10.0f / 2 * kStep, 1e-5f);
  Steps(1);
  EXPECT_NEAR(rb.velocity().x, 0.1f, 1e-5f);  // spent: one step only
  rb.AddForce({0, 4, 0}, ForceMode::Impulse);
  EXPECT_NEAR(rb.velocity().y, 2.0f, 1e-5f);
  rb.AddForce({0, 0, 1}, ForceMode::VelocityChange);
  EXPECT_NEAR(rb.velocity().z, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, ConstantForceActsEveryStep) {
  SceneObject& o = At("o", {0, 0, 0});
  Sphere(o, 0.5f);
  Rigidbody& rb = Body(o, false, false);
  rb.SetMass(2);
  o.AddComponent<ConstantForce>().force = {0, 0, 4};
  Steps(10);
  EXPECT_NEAR(rb.velocity().z, 2.0f * 10 * kStep, 1e-4f);
}

// A falling bomb with twice the world's gravity: no world gravity, a constant force of g x 2 x mass.
TEST_F(PhysicsTest, ConstantForceReplacesWorldGravity) {
  SceneObject& bomb = At("bomb", {0, 50, 0});
  Sphere(bomb, 0.2f);
  Rigidbody& rb = Body(bomb);
  rb.SetMass(3);
  Steps(1);
  rb.SetUseGravity(false);
  bomb.AddComponent<ConstantForce>().force = physics.gravity() * 2.0f * rb.mass();
  float before = rb.velocity().y;
  Steps(10);
  EXPECT_NEAR(rb.velocity().y - before, -2 * kG * 10 * kStep, 1e-3f);
}

TEST_F(PhysicsTest, KinematicToDynamicAndBackKeepsLayersAndMass) {
  int plateLayer = physics.NameToLayer("Bullet");
  Ground(0);
  SceneObject& plate = At("plate", {0, 2, 0});
  plate.isStatic = true;
  plate.layer = plateLayer;
  Box(plate, {10, 0.2f, 10});
  SceneObject& ball = At("ball", {0, 5, 0});
  ball.layer = plateLayer;
  Sphere(ball, 0.5f);
  Rigidbody& rb = Body(ball, true);
  rb.SetMass(3);
  physics.IgnoreLayerCollision(plateLayer, plateLayer);

  Steps(20);
  EXPECT_NEAR(ball.transform().position().y, 5.0f, 1e-6f);  // kinematic: gravity does nothing
  rb.SetIsKinematic(false);
  Steps(100);  // falls through the plate of the ignored layer onto the ground
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
  rb.SetIsKinematic(true);
  ball.transform().SetPosition({0, 3, 0});
  Steps(20);
  EXPECT_NEAR(ball.transform().position().y, 3.0f, 1e-6f);
  rb.SetIsKinematic(false);
  Steps(100);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
  EXPECT_FLOAT_EQ(rb.mass(), 3.0f);
}

TEST_F(PhysicsTest, KinematicMovePositionArrivesInTheStepAndPushesDynamicBodies) {
  SceneObject& pusher = At("pusher", {0, 0, 0});
  Box(pusher, {1, 1, 1});
  Rigidbody& rb = Body(pusher, true);
  SceneObject& crate = At("crate", {1.5f, 0, 0});
  Box(crate, {1, 1, 1});
  Body(crate, false, false);
  rb.MovePosition({0.5f, 0, 0});
  EXPECT_EQ(pusher.transform().position(), Vector3());  // not before the step
  Steps(1);
  EXPECT_EQ(pusher.transform().position(), Vector3(0.5f, 0, 0));
  for (int i = 0; i < 20; ++i) {
    rb.MovePosition(pusher.transform().position() + Vector3(0.05f, 0, 0));
    Steps(1);
  }
  EXPECT_GT(crate.transform().position().x, 2.0f);
}

struct WalkForward final : Behaviour {
  Rigidbody* body = nullptr;
  float speed = 5;
  void FixedUpdate() override {
    Vector3 p = transform().position();
    body->MovePosition({p.x + speed * engine().time().deltaTime, p.y, p.z});
  }
};

// MovePosition on a dynamic body is a velocity for one step: walls stop it and
// nothing of that velocity stays once the walking ends.
TEST_F(PhysicsTest, DynamicMovePositionIsStoppedByWalls) {
  Ground(0);
  SceneObject& wall = At("wall", {3, 1, 0});
  wall.isStatic = true;
  Box(wall, {1, 2, 4});  // face at x = 2.5
  SceneObject& walker = At("walker", {0, 1, 0});
  Capsule(walker, 0.5f, 2.0f);
  Rigidbody& rb = Body(walker);
  rb.SetFreezeRotation(true);
  auto& walk = walker.AddComponent<WalkForward>();
  walk.body = &rb;
  Steps(60);  // would be at x = 6 without the wall
  EXPECT_NEAR(walker.transform().position().x, 2.0f, 0.03f);
  walk.SetEnabled(false);
  Steps(5);
  EXPECT_NEAR(rb.velocity().x, 0.0f, 0.05f);
  EXPECT_NEAR(walker.transform().position().y, 1.0f, 0.03f);  // stands on the ground
}

TEST_F(PhysicsTest, MovedTransformTeleportsADynamicBodyKeepingItsVelocity) {
  SceneObject& o = At("o", {0, 0, 0});
  Sphere(o, 0.5f);
  Rigidbody& rb = Body(o, false, false);
  rb.SetVelocity({1, 0, 0});
  Steps(1);
  o.transform().SetPosition({10, 0, 0});
  Steps(1);
  EXPECT_NEAR(o.transform().position().x, 10.0f + kStep, 1e-5f);
  EXPECT_NEAR(rb.position().x, 10.0f + kStep, 1e-5f);
  EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-6f);
}

TEST_F(PhysicsTest, BodiesRestingOnARemovedColliderFallAgain) {
  SceneObject& floor = At("floor", {0, 0, 0});
  floor.isStatic = true;
  Box(floor, {4, 1, 4});
  SceneObject& ball = At("ball", {0, 1, 0});
  Sphere(ball, 0.5f);
  Rigidbody& rb = Body(ball);
  Steps(200);
  ASSERT_TRUE(rb.IsSleeping());
  float y = ball.transform().position().y;
  engine.Destroy(floor);
  Steps(10);
  EXPECT_LT(ball.transform().position().y, y - 0.1f);
}

TEST_F(PhysicsTest, CollidersOnChildrenOfABodyFollowIt) {
  SceneObject& body = At("body", {0, 0, 0});
  Sphere(body, 0.5f);
  Rigidbody& rb = Body(body, false, false);
  rb.SetVelocity({0, 0, 10});
  SceneObject& arm = At("arm", {2, 0, 0}, &body.transform());
  auto& armBox = Box(arm, {0.5f, 0.5f, 0.5f});
  Steps(10);
  EXPECT_EQ(armBox.attachedRigidbody(), &rb);
  std::vector<Collider*> found;
  physics.OverlapSphere({2, 0, 2}, 0.1f, LayerMask::kEverything, found);
  EXPECT_EQ(found, std::vector<Collider*>{&armBox});
}

TEST_F(PhysicsTest, RigidbodyWithoutColliderStillMovesByMovePosition) {
  SceneObject& o = At("o", {0, 0, 0});
  Rigidbody& rb = Body(o, true);
  rb.MovePosition({1, 2, 3});
  Steps(1);
  EXPECT_EQ(o.transform().position(), Vector3(1, 2, 3));
  EXPECT_EQ(rb.shapeCollider(), nullptr);
}

}  // namespace
}  // namespace nox::test

namespace nox::test {
namespace {

// A kinematic mover's solid child is where the move put it during the very step.
TEST_F(PhysicsTest, SolidChildOfAKinematicMoverPushesInTheStepOfTheMove) {
  SceneObject& mover = At("mover", {0, 0, 0});
  Rigidbody& rb = Body(mover, true);
  SceneObject& blade = At("blade", {0, 0, 0}, &mover.transform());
  Box(blade, {1, 1, 1});
  SceneObject& crate = At("crate", {3, 0, 0});
  Box(crate, {1, 1, 1});
  Rigidbody& crateBody = Body(crate, false, false);
  Steps(1);
  rb.MovePosition({2.5f, 0, 0});  // the blade now overlaps the crate by half a unit
  Steps(1);
  EXPECT_GT(crate.transform().position().x, 3.0f);  // pushed out of the overlap in that step
  EXPECT_EQ(crateBody.shapeCollider()->sceneObject().name, "crate");
}

// Extreme values that slip past every check (a mass of 1e38 against the
// ground, a force beyond float range) make Bullet's pose NaN or infinite:
// the body is put back where it was, at rest, and that is reported once.
TEST_F(PhysicsTest, ABodyWhosePoseTurnsNonFiniteIsResetAndReportedOnce) {
  Ground();
  SceneObject& heavy = At("heavy", {0, 0.5f, 0});
  Sphere(heavy, 0.5f);
  Body(heavy).SetMass(1e38f);
  SceneObject& pushed = At("pushed", {5, 0.5f, 0});
  Sphere(pushed, 0.5f);
  Rigidbody& rb = Body(pushed, false, false);
  for (int i = 0; i < 30; ++i) {
    rb.AddForce({3e38f, 3e38f, 0}, ForceMode::VelocityChange);
    Steps(1);
    for (SceneObject* o : {&heavy, &pushed}) {
      Vector3 p = o->transform().position();
      Quaternion q = o->transform().rotation();
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << o->name << " step " << i;
      ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.w)) << o->name << " step " << i;
    }
  }
  EXPECT_TRUE(engine.log().Contains(LogLevel::Error, "the rigid body of 'heavy' reached a position or rotation"));
  EXPECT_LE(Errors(), 2u);  // once per body at most
}

}  // namespace
}  // namespace nox::test
