/*
 * Checks what colliding objects are told. Each test places objects, attaches a recorder before
 * stepping the world, then compares the recorded lines and, where detail matters, the logged hits
 * and contacts. They cover who hears of a collision and how often, which way velocities and
 * normals point for each side, and the cases that must stay silent.
 */
#include "PhysicsTest.h"

namespace nox::test {
namespace {

// A small grenade-like ball flies at a wall: one collision report with the
// contact on the wall's face and the normal pointing back at the ball.
TEST_F(PhysicsTest, BallTouchingAWallReportsTheContactPoint) {
  SceneObject& wall = At("wall", {3, 0, 0});
  wall.isStatic = true;
  wall.layer = physics.NameToLayer("Wall");
  BoxCollider& wallBox = Box(wall, {1, 4, 4});  // face at x = 2.5
  SceneObject& ball = At("grenade", {0, 0.3f, 0.2f});
  Sphere(ball, 0.1f);
  Rigidbody& rb = Body(ball, false, false);
  rb.SetVelocity({10, 0, 0});
  ReportLog& log = Record(ball);
  Steps(40);
  // Asserted rather than expected, because the lookup of the first hit below needs one to exist.
  ASSERT_EQ(Take(), std::vector<std::string>{"grenade: hit wall"});
  const Collision& hit = log.hits.at(0);
  EXPECT_EQ(hit.collider, &wallBox);
  EXPECT_EQ(hit.rigidbody, nullptr);
  // Relative velocity is the other object's minus the listener's own: 0 - 10 = -10. The wall has
  // no body, hence the null rigidbody above.
  EXPECT_NEAR(hit.relativeVelocity.x, -10.0f, 1e-3f);
  ASSERT_FALSE(log.contacts.empty());
  for (const ContactPoint& c : log.contacts) {
    EXPECT_NEAR(c.point.x, 2.5f, 0.02f);
    EXPECT_NEAR(c.point.y, 0.3f, 0.02f);
    EXPECT_NEAR(c.point.z, 0.2f, 0.02f);
    EXPECT_NEAR(c.normal.x, -1.0f, 1e-3f);
    // Only an upper limit, since the separation goes negative when the shapes have sunk into each
    // other.
    EXPECT_LT(c.separation, 0.01f);
  }
  EXPECT_EQ(wall.layer, hit.collider->sceneObject().layer);
}

TEST_F(PhysicsTest, RestingOnTheGroundIsOneCollisionEnter) {
  Ground(0);
  SceneObject& ball = At("ball", {0, 1, 0});
  Sphere(ball, 0.25f);
  Body(ball);
  Record(ball);
  // Long enough for the ball to land and lie there; contact that lasts must not be reported as a
  // new hit.
  Steps(300);
  EXPECT_EQ(Take(), std::vector<std::string>{"ball: hit ground"});
}

TEST_F(PhysicsTest, TwoBodiesBothHearOfTheirCollision) {
  SceneObject& a = At("a", {0, 0, 0});
  Sphere(a, 0.5f);
  Rigidbody& ra = Body(a, false, false);
  // The centres are 2 apart and the radii 0.5 each, so a has a gap of 1 to cross before it meets
  // b.
  ra.SetVelocity({2, 0, 0});
  ReportLog& la = Record(a);
  SceneObject& b = At("b", {2, 0, 0});
  Sphere(b, 0.5f);
  Rigidbody& rbB = Body(b, false, false);
  ReportLog& lb = Record(b);
  Steps(40);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a: hit b", "b: hit a"}));
  EXPECT_EQ(la.hits.at(0).rigidbody, &rbB);
  EXPECT_EQ(lb.hits.at(0).rigidbody, &ra);
  // Each side sees the other's velocity minus its own: 0 - 2 = -2 for a, 2 - 0 = 2 for b. The
  // normals are mirrored in the same way, each pointing toward its listener.
  EXPECT_NEAR(la.hits.at(0).relativeVelocity.x, -2.0f, 1e-3f);
  EXPECT_NEAR(lb.hits.at(0).relativeVelocity.x, 2.0f, 1e-3f);
  EXPECT_NEAR(la.contacts.at(0).normal.x, -1.0f, 1e-3f);  // from b toward a
  EXPECT_NEAR(lb.contacts.at(0).normal.x, 1.0f, 1e-3f);
  EXPECT_GT(rbB.velocity().x, 0.5f);
}

TEST_F(PhysicsTest, IgnoredLayersPassThroughEachOther) {
  int bullet = physics.NameToLayer("Bullet");
  physics.IgnoreLayerCollision(bullet, 0);
  SceneObject& wall = At("wall", {3, 0, 0});
  wall.isStatic = true;
  Box(wall, {1, 4, 4});
  SceneObject& ball = At("ball", {0, 0, 0});
  ball.layer = bullet;
  Sphere(ball, 0.1f);
  Body(ball, false, false).SetVelocity({10, 0, 0});
  Record(ball);
  Steps(40);
  EXPECT_TRUE(Take().empty());
  // The wall ends at x = 3.5, so this shows the ball went through and did not merely stop short in
  // silence.
  EXPECT_GT(ball.transform().position().x, 6.0f);
}

TEST_F(PhysicsTest, KinematicBodiesReportNothingAgainstFixedGeometry) {
  Ground(0);
  SceneObject& o = At("o", {0, 0, 0});
  Sphere(o, 0.5f);
  // The dynamic ball resting on the same ground logs one hit; with the kinematic flag set there
  // must be none.
  Body(o, true);
  Record(o);
  Steps(5);
  EXPECT_TRUE(Take().empty());
}

}  // namespace
}  // namespace nox::test
