#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/combat/Gun.h"
#include "game/combat/WeaponFixture.h"

namespace nox::test {
namespace {

// Frames of one physics step each: every frame moves a bolt of speed 20 by
// 0.4, less than a fighter's width, and runs exactly one trigger pass.
constexpr float kStep = 0.02f;

// Bolts fired from a shooter at the origin (team 1), from a muzzle at chest
// height half a unit ahead, flying along +z unless a test turns them.
class BoltTest : public WeaponTest {
 protected:
  // Fires as a gun does: a copy at the muzzle, turned to `forward`, with the
  // shooter's team and object. Its first frame is the next one.
  Bolt& Fire(const std::string& fields, Vector3 forward = {0, 0, 1}, Vector3 muzzle = {0, 1, 0.5f}) {
    auto tmpl = BoltTemplate(fields);
    templates.push_back(tmpl);
    SceneObject& copy = tmpl->Instantiate(engine, muzzle, Quaternion::LookRotation(forward));
    Bolt& bolt = *copy.GetComponent<Bolt>();
    bolt.team = shooter.Team;
    bolt.shooter = &shooter.sceneObject();
    return bolt;
  }
  // Fighters need their start step (full health, alive) before being shot at.
  void Settle() { Frame(kStep); }
  SceneObject& Block(Vector3 at, int layer) {
    SceneObject& o = Make("block");
    o.layer = layer;
    o.isStatic = true;
    o.transform().SetPosition(at);
    o.AddComponent<BoxCollider>().SetSize({4, 4, 0.5f});
    return o;
  }

  PhysicsWorld& physics = AddPhysics();  // before any collider is made
  HealthController& shooter = Fighter(1, {0, 0, 0}, "shooter");
  std::vector<std::shared_ptr<Template>> templates;
};

TEST_F(BoltTest, PierceTwoDamagesThreeEnemiesAndPassesAlliesAndBodies) {
  HealthController& ally = Fighter(1, {0, 0, 3}, "ally");
  HealthController& a = Fighter(2, {0, 0, 5}, "a");
  HealthController& body = Fighter(2, {0, 0, 7}, "body");
  HealthController& b = Fighter(3, {0, 0, 9}, "b");
  HealthController& c = Fighter(2, {0, 0, 11}, "c");
  HealthController& d = Fighter(2, {0, 0, 13}, "d");
  Settle();
  body.TakeDamage(1000, {});
  Ref<Bolt> bolt = &Fire(R"("damage": 10, "speed": 20, "pierceCount": 2)");
  engine.RunSeconds(1.0f, kStep);
  EXPECT_FALSE(bolt);
  EXPECT_FLOAT_EQ(ally.Health, 100);
  EXPECT_FLOAT_EQ(a.Health, 90);
  EXPECT_FLOAT_EQ(b.Health, 90);
  EXPECT_FLOAT_EQ(c.Health, 90);
  EXPECT_FLOAT_EQ(d.Health, 100);
}

TEST_F(BoltTest, WallStopsTheBoltOtherObstaclesDoNot) {
  struct Case {
    const char* what;
    int layer;
    float enemyHealth;
  };
  const Case cases[] = {{"wall", 8, 100}, {"crate on the default layer", 0, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject& block = Block({0, 1, 3}, c.layer);
    HealthController& enemy = Fighter(2, {0, 0, 6}, "enemy");
    Settle();
    Ref<Bolt> bolt = &Fire(R"("damage": 10, "speed": 20, "pierceCount": 5)");
    engine.RunSeconds(1.0f, kStep);
    EXPECT_FLOAT_EQ(enemy.Health, c.enemyHealth);
    EXPECT_EQ(static_cast<bool>(bolt), c.layer != 8);
    engine.Destroy(block);
    engine.Destroy(enemy.sceneObject());
    if (bolt) engine.Destroy(bolt->sceneObject());
    Frame(kStep);
  }
}

TEST_F(BoltTest, AllyAtTheMuzzleSpendsAPierceZeroBoltAtTheEndOfItsFirstFrame) {
  HealthController& ally = Fighter(1, {0, 0, 1.2f}, "ally");  // 0.3 ahead of the muzzle
  HealthController& enemy = Fighter(2, {0, 0, 3}, "enemy");
  Settle();
  Ref<Bolt> bolt = &Fire(R"("damage": 10, "speed": 20)");
  Frame(kStep);
  EXPECT_FALSE(bolt);
  engine.RunSeconds(0.5f, kStep);
  EXPECT_FLOAT_EQ(ally.Health, 100);
  EXPECT_FLOAT_EQ(enemy.Health, 100);
}

// Point-blank, the muzzle ray and the trigger volume both meet the enemy in
// the bolt's first frame (with a physics step in it, the trigger report comes
// first; without one, the ray's hit does). The enemy is hit once either way.
struct PointBlankCase {
  const char* what;
  int pierce;
  float firstFrame;
  float behindHealth;
};

class PointBlankTest : public BoltTest, public testing::WithParamInterface<PointBlankCase> {};

TEST_P(PointBlankTest, EnemyIsHitOnceByRayAndTriggerTogether) {
  const PointBlankCase& c = GetParam();
  HealthController& close = Fighter(2, {0, 0, 0.95f}, "close");  // its capsule reaches over the muzzle
  HealthController& behind = Fighter(2, {0, 0, 4}, "behind");
  Settle();
  Ref<Bolt> bolt = &Fire(R"("damage": 10, "speed": 20, "pierceCount": )" + std::to_string(c.pierce));
  Frame(c.firstFrame);
  EXPECT_EQ(close.Health, 90);
  engine.RunSeconds(1.0f, kStep);
  EXPECT_FLOAT_EQ(close.Health, 90);
  EXPECT_FLOAT_EQ(behind.Health, c.behindHealth);
  EXPECT_FALSE(bolt);
}

INSTANTIATE_TEST_SUITE_P(Bolt, PointBlankTest,
                         testing::Values(PointBlankCase{"Pierce0TriggerFirst", 0, kStep, 100},
                                         PointBlankCase{"Pierce0RayFirst", 0, kStep / 2, 100},
                                         PointBlankCase{"Pierce1TriggerFirst", 1, kStep, 90},
                                         PointBlankCase{"Pierce1RayFirst", 1, kStep / 2, 90}),
                         [](const testing::TestParamInfo<PointBlankCase>& info) { return info.param.what; });

// Two enemies side by side meet the bolt in the same physics step.
TEST_F(BoltTest, SpentBoltHitsNothingMoreInTheSameStep) {
  HealthController& left = Fighter(2, {-0.45f, 0, 3}, "left");
  HealthController& right = Fighter(2, {0.45f, 0, 3}, "right");
  Settle();
  Fire(R"("damage": 10, "speed": 20)");
  engine.RunSeconds(0.5f, kStep);
  EXPECT_FLOAT_EQ(left.Health + right.Health, 190);
}

// An enemy beside the muzzle spends the bolt through the trigger report; the
// one on the muzzle ray is then spared at the end of the frame.
TEST_F(BoltTest, SpentBoltHitsNothingMoreAtTheEndOfTheFrame) {
  HealthController& beside = Fighter(2, {0.45f, 0, 0.5f}, "beside");
  HealthController& ahead = Fighter(2, {0, 0, 1.2f}, "ahead");
  Settle();
  Ref<Bolt> bolt = &Fire(R"("damage": 10, "speed": 20)");
  Frame(kStep);
  EXPECT_FALSE(bolt);
  EXPECT_FLOAT_EQ(beside.Health, 90);
  EXPECT_FLOAT_EQ(ahead.Health, 100);
}

// The aim turned toward an enemy behind the shooter: the muzzle ray crosses
// the shooter's own capsule first, which must not spend the bolt.
TEST_F(BoltTest, MuzzleRayLooksThroughTheShootersOwnBody) {
  HealthController& enemy = Fighter(2, {0, 0, -0.8f}, "enemy");  // 0.85 behind the muzzle
  Settle();
  Ref<Bolt> bolt = &Fire(R"("damage": 10, "speed": 20)", {0, 0, -1}, {0, 1, 0.45f});
  Frame(kStep);
  EXPECT_FLOAT_EQ(enemy.Health, 90);
  EXPECT_FALSE(bolt);
}

// Range volumes (triggers) around the muzzle, the shooter's own and an
// enemy's, spend nothing: the bolt flies on to the enemy's body.
TEST_F(BoltTest, TriggerVolumesAtTheMuzzleDoNotSpendTheBolt) {
  auto& ownRange = Make("range", &shooter.transform()).AddComponent<SphereCollider>();
  ownRange.SetIsTrigger(true);
  ownRange.SetRadius(5);
  HealthController& enemy = Fighter(2, {0, 0, 4}, "enemy");
  // The muzzle is outside the enemy's volume, whose edge is 0.67 ahead of it.
  auto& enemyRange = Make("range", &enemy.transform()).AddComponent<SphereCollider>();
  enemyRange.SetIsTrigger(true);
  enemyRange.SetRadius(3);
  Settle();
  Ref<Bolt> bolt = &Fire(R"("damage": 10, "speed": 20)");
  engine.RunSeconds(0.5f, kStep);
  EXPECT_FLOAT_EQ(enemy.Health, 90);
  EXPECT_FALSE(bolt);
}

// A bolt still flying through its shooter when the shooter changes sides
// (a capture) does not hit the shooter.
TEST_F(BoltTest, ShooterIsNeverHitByItsOwnBolt) {
  Settle();
  Ref<Bolt> bolt = &Fire(R"("damage": 10, "speed": 20)", {0, 0, -1}, {0, 1, 1.0f});
  shooter.Team = 0;
  engine.RunSeconds(0.5f, kStep);
  EXPECT_FLOAT_EQ(shooter.Health, 100);
}

TEST_F(BoltTest, BoltThatHitsNothingIsRemovedOnceItsLifeTimeIsBelowZero) {
  Ref<Bolt> bolt = &Fire(R"("speed": 1)");  // the default life time, 5 s
  Frames(20, 0.25f);
  ASSERT_TRUE(bolt);
  EXPECT_LT(Vector3::Distance(bolt->transform().position(), {0, 1, 5.5f}), 1e-4f);
  Frame(0.25f);
  EXPECT_FALSE(bolt);
}

// The game's own bolt: a trigger on a layer that does not meet itself, so
// bolts in flight never report each other, that flies and hits.
TEST_F(BoltTest, ShippedBoltFliesOnTheBulletLayerAndHitsAnEnemy) {
  auto bolt = db->LoadOrThrow<Template>("templates/Bolt.json");
  const int layer = bolt->tree().objects.front().layer;
  EXPECT_EQ(layer, physics.NameToLayer("Bullet"));
  EXPECT_FALSE(physics.layers().Collides(layer, layer));

  HealthController& enemy = Fighter(2, {0, 0, 5}, "enemy");
  Settle();
  SceneObject& copy = bolt->Instantiate(engine, {0, 1, 0.5f}, Quaternion::identity());
  copy.GetComponent<Bolt>()->team = 1;
  Ref<SceneObject> flying = &copy;
  engine.RunSeconds(1.0f, kStep);
  EXPECT_LT(enemy.Health, 100);
  EXPECT_FALSE(flying);
}

// The gun and the game's bolt together: every shot reaches the target, once.
TEST_F(BoltTest, GunFiringTheShippedBoltHitsItsTargetOncePerShot) {
  HealthController& enemy = Fighter(2, {0, 0, 6}, "enemy");
  int hits = 0;
  enemy.OnDamage += [&hits](float, Vector3) { ++hits; };
  Gun& gun = Arm<Gun>(shooter, 0.56f, db->LoadOrThrow<Template>("templates/Bolt.json"));
  gun.currentTarget = &enemy;
  engine.RunSeconds(2.0f, kFrame);  // shots at frames 34, 68 and 102
  gun.currentTarget = nullptr;
  engine.RunSeconds(1.0f, kFrame);
  EXPECT_EQ(hits, 3);
  EXPECT_TRUE(Bolts().empty());
}

}  // namespace
}  // namespace nox::test
