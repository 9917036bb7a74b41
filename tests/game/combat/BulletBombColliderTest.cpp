/*
 * Drops bombs in a small physics arena and checks when they burst, how GravityMod changes their
 * fall and when they are removed without bursting. A bomb becomes armed some time after it is
 * made, and a contact made before that has no effect. Tests follow a bomb through a Ref, which
 * turns false once it is destroyed, and look for the spawned effect by its name.
 */
#include <string>

#include "engine/physics/ConstantForce.h"
#include "game/combat/BulletBombCollider.h"
#include "support/ArenaTest.h"

namespace nox::test {
namespace {

class BulletBombColliderTest : public ArenaTest {
 protected:
  // The effect is one bare object whose name is what Burst() searches for.
  BulletBombColliderTest() { burst = TemplateOf("templates/Burst.json", R"({"objects": [{"name": "Burst"}]})"); }

  BulletBombCollider& Bomb(Vector3 at, float gravityMod = 1.0f) {
    SceneObject& o = At("Bomb", at);
    auto& body = o.AddComponent<Rigidbody>();
    o.AddComponent<SphereCollider>().SetRadius(0.25f);
    auto& b = o.AddComponent<BulletBombCollider>();
    DesignValues::SetRef(b, "m_PhysicsBody", &body);
    DesignValues::SetAsset(b, "fxToSpawn", burst);
    b.GravityMod = gravityMod;
    return b;
  }
  // A static floor whose top is at height 0 around `x`.
  void Floor(float x, int layer) {
    // The box is 1 high and centred at -0.5, which puts its top at 0.
    SceneObject& f = At("Floor", {x, -0.5f, 0});
    f.isStatic = true;
    f.layer = layer;
    f.AddComponent<BoxCollider>().SetSize({4, 1, 4});
  }
  SceneObject* Burst() const { return engine.FindObject("Burst"); }

  std::shared_ptr<Template> burst;
};

TEST_F(BulletBombColliderTest, BurstsOnlyWhenArmedAndNotOnTheBulletLayer) {
  struct Case {
    const char* name;
    float height;  // of the bomb's centre above the floor
    const char* floorLayer;
    bool bursts;
  };
  // The bomb's radius is 0.25. From 0.27 it has a gap of 0.02 and lands in about 0.06 seconds,
  // still unarmed; from 3.0 it falls 2.75 in about 0.75 seconds, well within the 1.5 seconds run.
  const Case cases[] = {
      {"touches down before it is armed", 0.27f, "Default", false},
      {"touches down armed", 3.0f, "Default", true},
      {"touches down armed on the Bullet layer", 3.0f, "Bullet", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Floor(0, physics.NameToLayer(c.floorLayer));
    Ref<BulletBombCollider> bomb = &Bomb({0, c.height, 0});
    engine.RunSeconds(1.5f, kPhysicsFrame);
    EXPECT_EQ(!bomb, c.bursts);
    SceneObject* fx = Burst();
    ASSERT_EQ(fx != nullptr, c.bursts);
    if (fx) {
      EXPECT_NEAR(fx->transform().position().y, 0.0f, 0.02f) << "at the contact point";
      EXPECT_EQ(fx->transform().rotation(), Quaternion::identity());
      EXPECT_EQ(fx->transform().parent(), nullptr);
    }
    // Clear the stage for the next case.
    for (Transform* t : engine.FindObjectsOfType<Transform>()) {
      const std::string& n = t->sceneObject().name;
      if (n == "Floor" || n == "Bomb" || n == "Burst") engine.Destroy(t->sceneObject());
    }
    // Lets the removals take effect, or the next case could find the old floor or burst.
    Frame(kPhysicsFrame);
  }
}

TEST_F(BulletBombColliderTest, AnUnarmedTouchIsForgottenAndTheNextContactBursts) {
  Floor(0, 0);
  Ref<BulletBombCollider> bomb = &Bomb({0, 0.27f, 0});
  engine.RunSeconds(0.5f, kPhysicsFrame);
  ASSERT_TRUE(bomb);
  // The bomb is armed while still lying on the floor, so a contact that began earlier does not set
  // it off.
  EXPECT_TRUE(bomb->armed());
  // The crate's underside is at 0.75 and the resting bomb's top at 0.5, so it falls 0.25 and lands
  // in about 0.23 seconds.
  SceneObject& crate = At("Crate", {0, 1.0f, 0});
  crate.AddComponent<Rigidbody>();
  crate.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
  engine.RunSeconds(0.5f, kPhysicsFrame);
  EXPECT_FALSE(bomb);
  ASSERT_NE(Burst(), nullptr);
  EXPECT_NEAR(Burst()->transform().position().y, 0.5f, 0.05f) << "where the crate met the bomb's top";
}

TEST_F(BulletBombColliderTest, GravityModScalesTheFallThroughAConstantForceOnlyWhenNotOne) {
  BulletBombCollider& twice = Bomb({0, 100, 0}, 2.0f);
  BulletBombCollider& plain = Bomb({10, 100, 0}, 1.0f);
  engine.RunSeconds(0.5f, kPhysicsFrame);
  // The number of physics steps is taken from the engine's clock, so the expected speed holds even
  // if the run takes a step more or less than 0.5 seconds suggests.
  const float steps = engine.time().fixedTime / kPhysicsFrame;
  EXPECT_NEAR(plain.Velocity().y, -9.81f * kPhysicsFrame * steps, 0.01f);
  EXPECT_NEAR(twice.Velocity().y, 2.0f * plain.Velocity().y, 0.01f);
  EXPECT_NE(twice.sceneObject().GetComponent<ConstantForce>(), nullptr);
  // The body's own gravity must be off here, or it would be added to the constant force.
  EXPECT_FALSE(twice.sceneObject().GetComponent<Rigidbody>()->useGravity());
  EXPECT_EQ(plain.sceneObject().GetComponent<ConstantForce>(), nullptr);
  EXPECT_TRUE(plain.sceneObject().GetComponent<Rigidbody>()->useGravity());
}

TEST_F(BulletBombColliderTest, RemovedBelowMinusTwentyAndTenSecondsAfterItsStart) {
  Ref<BulletBombCollider> falling = &Bomb({0, 0, 0});
  // With a GravityMod of 0 it never sinks to the height limit, so only its age can remove it:
  // present at 9.9 seconds, gone at 10.1.
  Ref<BulletBombCollider> floating = &Bomb({10, 0, 0}, 0.0f);
  engine.RunSeconds(1.9f, kPhysicsFrame);  // about -17.7
  EXPECT_TRUE(falling);
  engine.RunSeconds(0.2f, kPhysicsFrame);  // below -20 by 2.02 s
  EXPECT_FALSE(falling);
  engine.RunSeconds(7.8f, kPhysicsFrame);
  EXPECT_TRUE(floating);
  engine.RunSeconds(0.2f, kPhysicsFrame);
  EXPECT_FALSE(floating);
  // Neither way of being removed spawns the effect.
  EXPECT_EQ(Burst(), nullptr);
}

}  // namespace
}  // namespace nox::test
