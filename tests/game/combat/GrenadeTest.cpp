/*
 * Checks a thrown grenade from its launch velocity to its explosion. MakeGrenade builds one with
 * its design values set, MakeShot throws it at the place where a target stands, and the tests then
 * run physics frames until an effect named Boom appears. The cases cover the ballistic solution,
 * the timed explosion at the end of the flight, an early explosion against a wall, and throws that
 * have no arc. Expected times are allowed one physics frame of delay, because an explosion can
 * only show up at a frame.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Mathf.h"
#include "game/combat/Grenade.h"
#include "support/ArenaTest.h"

namespace nox::test {
namespace {

class GrenadeTest : public ArenaTest {
 protected:
  GrenadeTest() { boom = TemplateOf("templates/Boom.json", R"({"objects": [{"name": "Boom"}]})"); }

  // The body starts kinematic, so gravity does not move the grenade before it is thrown. The
  // design values must be set before MakeShot, which needs the body and the gravity factor.
  Grenade& MakeGrenade(Vector3 at, float gravityMod = 1.0f) {
    SceneObject& o = At("Grenade", at);
    auto& body = o.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    o.AddComponent<SphereCollider>().SetRadius(0.1f);
    auto& g = o.AddComponent<Grenade>();
    DesignValues::SetRef(g, "physicsBody", &body);
    DesignValues::Set(g, "GravityMod", gravityMod);
    DesignValues::Set(g, "damage", 3.0f);
    DesignValues::SetAsset(g, "explosionEffect", boom);
    return g;
  }
  // The effect template has no component of its own, so its copies are found by name among all
  // transforms.
  std::vector<SceneObject*> Booms() {
    std::vector<SceneObject*> out;
    for (Transform* t : engine.FindObjectsOfType<Transform>())
      if (t->sceneObject().name == "Boom") out.push_back(&t->sceneObject());
    return out;
  }
  // Runs physics frames until the first explosion effect appears; its time after `since`.
  float SecondsUntilBoom(float since, float limit = 5.0f) {
    while (Booms().empty() && engine.time().time - since < limit) Frame(kPhysicsFrame);
    // When no effect appears, this is at least the limit, so a caller's upper bound fails instead
    // of the loop running on.
    return engine.time().time - since;
  }

  std::shared_ptr<Template> boom;
};

// The expected speed belongs to a reach of 20 units: its square is 20 times the gravity used, so
// 9.81 gives the root of 196.2, or 14.007. The angle is the lower of the two solutions: at 10
// units the sine of twice the angle is 10 / 20, which gives 15 degrees and not 75. The flight time
// is 2 * speed * sin(angle) / gravity, here 2 * 14.007 * 0.2588 / 9.81 = 0.739 s.
struct BallisticCase {
  const char* name;
  float gravity;
  float gravityMod;
  Vector3 target;  // from the origin
  float speed;
  float angleDeg;
  float flightTime;
};

TEST_F(GrenadeTest, LaunchVelocityAndFlightTimeNeverComeOutNaN) {
  const BallisticCase cases[] = {
      {"10 units on level ground", 9.81f, 1, {10, 0, 0}, 14.007f, 15.0f, 0.739f},
      {"twice the gravity in the solution", 9.81f, 2, {0, 0, 10}, 19.809f, 15.0f, 0.5226f},
      {"at the launch point", 9.81f, 1, {0, 0, 0}, 0.0f, 0.0f, 0.0f},
      {"exactly at the reach", 9.81f, 1, {20, 0, 0}, 14.007f, 45.0f, 2.0192f},
      {"beyond the reach: the farthest throw", 9.81f, 1, {30, 0, 0}, 14.007f, 45.0f, 2.0192f},
      {"GravityMod 0 solves with the world gravity", 9.81f, 0, {10, 0, 0}, 14.007f, 15.0f, 0.739f},
      {"negative GravityMod solves with the world gravity", 9.81f, -1, {10, 0, 0}, 14.007f, 15.0f, 0.739f},
      {"no gravity: no arc, no throw", 0.0f, 1, {10, 0, 0}, 0.0f, 0.0f, 0.0f},
  };
  for (const BallisticCase& c : cases) {
    SCOPED_TRACE(c.name);
    physics.SetGravity({0, -c.gravity, 0});
    Grenade& g = MakeGrenade({}, c.gravityMod);
    // Starts at a value no case expects, so a path that leaves the flight time unwritten is
    // caught.
    float flight = -1.0f;
    // An origin away from zero shows that only the offset to the target counts.
    const Vector3 origin(1, 2, 3);
    const Vector3 v = g.CalculateVelocity(origin, origin + c.target, flight);
    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(flight));
    EXPECT_NEAR(v.magnitude(), c.speed, 0.002f);
    EXPECT_NEAR(flight, c.flightTime, 0.001f);
    const Vector3 ground(v.x, 0, v.z);
    // A zero velocity has no direction, so angle and heading are compared only for real throws.
    if (c.speed > 0) {
      EXPECT_NEAR(std::atan2(v.y, ground.magnitude()) * Mathf::Rad2Deg, c.angleDeg, 0.01f);
      EXPECT_NEAR(Vector3::Angle(ground, c.target), 0.0f, 0.01f) << "straight toward the target";
    }
  }
}

TEST_F(GrenadeTest, TenUnitsAwayLeavesAtFifteenDegreesAndExplodesWhereTheTargetStood) {
  Ground();
  Grenade& g = MakeGrenade({0, 0.5f, 0});
  Ref<Grenade> grenade = &g;
  SceneObject& target = At("Target", {10, 0.5f, 0});
  const float thrown = engine.time().time;
  g.MakeShot(target.transform());
  // A speed of 14.007 at 15 degrees splits into 13.530 along the ground and 3.625 upward.
  EXPECT_NEAR(g.Velocity().x, 13.530f, 0.001f);
  EXPECT_NEAR(g.Velocity().y, 3.625f, 0.001f);
  EXPECT_NEAR(g.Velocity().z, 0.0f, 1e-5f);
  Frame(kPhysicsFrame);
  target.transform().SetPosition({30, 0.5f, 0});  // walks away: not followed

  const float after = SecondsUntilBoom(thrown);
  // The explosion comes in the first frame at or after the flight time, never before it; the extra
  // 1e-4 absorbs rounding.
  EXPECT_GE(after, 0.739f);
  EXPECT_LT(after, 0.739f + kPhysicsFrame + 1e-4f);
  ASSERT_EQ(Booms().size(), 1u);
  EXPECT_EQ(Booms()[0]->transform().position(), Vector3(10, 0.5f, 0));
  EXPECT_EQ(Booms()[0]->transform().rotation(), Quaternion::identity());
  Frame(kPhysicsFrame);
  EXPECT_FALSE(grenade) << "the grenade is removed with its explosion";
}

TEST_F(GrenadeTest, AWallOnTheWayExplodesItThereAndTheTimedExplosionDoesNothing) {
  Ground();
  Wall({3, 5, 0}, {1, 10, 10});
  Grenade& g = MakeGrenade({0, 0.5f, 0});
  HealthController& target = Fighter("Target", {10, 0.5f, 0}, 2);
  // Near the wall: hurt and thrown from inside the physics step's contact report.
  HealthController& near = Fighter("Near", {1, 0.5f, 2}, 2);
  SceneObject& prop = At("Prop", {1, 0.5f, -2});
  prop.AddComponent<SphereCollider>().SetRadius(0.3f);
  Frame(kPhysicsFrame);
  const float thrown = engine.time().time;
  g.MakeShot(target.transform());
  const float after = SecondsUntilBoom(thrown);
  // The wall's near face is at x = 2.5, which the grenade reaches after about 0.18 s at 13.53
  // units per second, well before its timer at 0.739 s.
  EXPECT_LT(after, 0.4f);
  ASSERT_EQ(Booms().size(), 1u);
  // The face at 2.5 less the grenade's radius of 0.1 puts its centre at 2.4.
  EXPECT_NEAR(Booms()[0]->transform().position().x, 2.4f, 0.15f) << "at the grenade, against the wall";
  // Runs past the 0.739 s of the planned flight, so a timer still acting after the impact would
  // show as a second effect or as damage to the target.
  engine.RunSeconds(1.0f, kPhysicsFrame);
  EXPECT_EQ(Booms().size(), 1u);
  EXPECT_FLOAT_EQ(target.Health, 10.0f);
  EXPECT_FLOAT_EQ(near.Health, 7.0f);
  ASSERT_NE(prop.GetComponent<Rigidbody>(), nullptr);
  EXPECT_FALSE(prop.GetComponent<Rigidbody>()->isKinematic());
  EXPECT_NEAR(prop.transform().position().y, 0.3f, 0.05f) << "thrown, it has fallen onto the ground";
  EXPECT_EQ(Errors(), 0u);
}

// Here boomAt is an offset from the throw's origin, and the time is a lower bound with one physics
// frame of slack.
struct ReachCase {
  const char* name;
  float gravity;
  float gravityMod;
  float distance;
  Vector3 boomAt;
  float seconds;  // from the throw to the explosion
};

TEST_F(GrenadeTest, EveryThrowEndsInOneExplosionExceptAtTheLaunchPoint) {
  const ReachCase cases[] = {
      {"beyond the reach: where the farthest throw lands", 9.81f, 1, 30, {20, 0, 0}, 2.0192f},
      {"GravityMod below zero: at the target", 9.81f, -2, 10, {10, 0, 0}, 0.739f},
      {"no gravity: where it lies, at the end of the frame", 0.0f, 1, 10, {0, 0, 0}, 0.0f},
  };
  // Each case is played 100 units further along x, away from the targets that earlier cases leave
  // behind.
  float x = 0.0f;
  for (const ReachCase& c : cases) {
    SCOPED_TRACE(c.name);
    physics.SetGravity({0, -c.gravity, 0});
    const Vector3 origin(x, 50, 0);  // high above anything, so only the timer ends it
    Grenade& g = MakeGrenade(origin, c.gravityMod);
    SceneObject& target = At("Target", origin + Vector3(c.distance, 0, 0));
    const float thrown = engine.time().time;
    g.MakeShot(target.transform());
    const float after = SecondsUntilBoom(thrown);
    EXPECT_GE(after, c.seconds);
    EXPECT_LT(after, c.seconds + kPhysicsFrame + 1e-4f);
    ASSERT_EQ(Booms().size(), 1u);
    EXPECT_LT(Vector3::Distance(Booms()[0]->transform().position(), origin + c.boomAt), 0.01f);
    // SecondsUntilBoom stops at any effect it finds, so this one must be gone before the next case
    // starts.
    engine.Destroy(*Booms()[0]);
    Frame(kPhysicsFrame);
    EXPECT_EQ(engine.FindObjectOfType<Grenade>(), nullptr);
    x += 100.0f;
  }

  // The target at the launch point: no velocity, no timed explosion; it lies there.
  Ground();
  // The grenade is its own target, which makes the distance exactly zero.
  Grenade& still = MakeGrenade({0, 0.1f, 0});
  still.MakeShot(still.transform());
  EXPECT_EQ(still.Velocity(), Vector3::zero());
  // Longer than the longest flight of 2.0192 s, so a timer started by mistake would have run out.
  engine.RunSeconds(3.0f, kPhysicsFrame);
  EXPECT_TRUE(Booms().empty());
  EXPECT_NEAR(still.transform().position().y, 0.1f, 0.02f);
  EXPECT_EQ(Errors(), 0u);
}

}  // namespace
}  // namespace nox::test
