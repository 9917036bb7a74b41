#include <string>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"
#include "game/combat/Grenade.h"
#include "support/ArenaTest.h"

namespace nox::test {
namespace {

// Who the explosion hurts and throws: a cluster of objects around the point
// where a grenade explodes, built once per owner variant.
class GrenadeExplosionTest : public ArenaTest {
 protected:
  struct Cluster {
    HealthController* ally;      // the thrower's team (1), inside a squad
    HealthController* enemy;     // team 2, inside the squad
    HealthController* twoParts;  // team 2, two colliders on its own object
    HealthController* far;       // team 2, outside the radius
    SceneObject* crate;          // static level object
    SceneObject* zone;           // a trigger volume
    SceneObject* prop;           // loose, no body, on a shelf
    HealthController* thrower;
  };

  // Everything around `at`; the grenade explodes at `at` once run.
  Cluster Build(Vector3 at) {
    Cluster c{};
    SceneObject& squad = At("Squad", at);
    c.ally = &Fighter("Ally", at + Vector3(1, 0, 0), 1);
    c.ally->transform().SetParent(&squad.transform());
    c.enemy = &Fighter("Enemy", at + Vector3(-1, 0, 0), 2);
    c.enemy->transform().SetParent(&squad.transform());
    c.twoParts = &Fighter("TwoParts", at + Vector3(0, 0, 2), 2);
    c.twoParts->sceneObject().AddComponent<SphereCollider>().SetCenter({0, 1, 0});
    c.far = &Fighter("Far", at + Vector3(0, 0, 7), 2);
    c.crate = &At("Crate", at + Vector3(0, 0, -2));
    c.crate->isStatic = true;
    c.crate->AddComponent<BoxCollider>();
    c.zone = &At("Zone", at + Vector3(2, 0, 2));
    c.zone->AddComponent<BoxCollider>().SetIsTrigger(true);
    SceneObject& shelf = At("Shelf", at + Vector3(-2, 0, -2));
    c.prop = &At("Prop", at + Vector3(-2, 0, -2));
    c.prop->AddComponent<SphereCollider>().SetRadius(0.2f);
    c.prop->transform().SetParent(&shelf.transform());
    c.thrower = &Fighter("Thrower", at + Vector3(0, 0, -40), 1);
    return c;
  }

  // A grenade 2 units above `at`, thrown at a marker there: it explodes at `at`.
  void Throw(Vector3 at, HealthController* owner) {
    SceneObject& o = At("Grenade", at + Vector3(0, 2, 0));
    auto& body = o.AddComponent<Rigidbody>();
    o.AddComponent<SphereCollider>().SetRadius(0.1f);
    auto& g = o.AddComponent<Grenade>();
    DesignValues::SetRef(g, "physicsBody", &body);
    DesignValues::Set(g, "damage", 3.0f);
    g.owner = owner;
    g.MakeShot(At("Mark", at).transform());
  }

  static bool Pushed(const SceneObject& o) {
    const auto* body = o.GetComponent<Rigidbody>();
    return body && !body->isKinematic() && o.transform().parent() == nullptr;
  }
};

TEST_F(GrenadeExplosionTest, HurtsAndThrowsEveryoneButTheThrowersTeamStaticObjectsAndTriggers) {
  struct Case {
    const char* name;
    int owner;  // 0 set, 1 none, 2 destroyed before the explosion
    bool allySpared;
  };
  const Case cases[] = {{"owner set", 0, true}, {"no owner", 1, false}, {"owner destroyed", 2, false}};
  float x = 0.0f;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Vector3 at(x, 0, 0);
    Cluster c = Build(at);
    Frame(kPhysicsFrame);  // the fighters start
    Throw(at, k.owner == 1 ? nullptr : c.thrower);
    if (k.owner == 2) engine.Destroy(c.thrower->sceneObject());
    engine.RunSeconds(0.3f, kPhysicsFrame);

    EXPECT_FLOAT_EQ(c.ally->Health, k.allySpared ? 10.0f : 7.0f);
    EXPECT_EQ(Pushed(c.ally->sceneObject()), !k.allySpared);
    EXPECT_FLOAT_EQ(c.enemy->Health, 7.0f) << "one collider: hit once";
    EXPECT_TRUE(Pushed(c.enemy->sceneObject()));
    EXPECT_FLOAT_EQ(c.twoParts->Health, 4.0f) << "two colliders in the sphere: hit twice";
    EXPECT_FLOAT_EQ(c.far->Health, 10.0f);
    EXPECT_FALSE(Pushed(c.far->sceneObject()));
    EXPECT_EQ(c.crate->GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(c.zone->GetComponent<Rigidbody>(), nullptr);
    EXPECT_TRUE(c.zone->GetComponent<BoxCollider>()->isTrigger());
    EXPECT_TRUE(Pushed(*c.prop)) << "a loose object gets a body and is thrown";
    EXPECT_FALSE(c.prop->GetComponent<SphereCollider>()->isTrigger());
    x += 100.0f;
  }
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(GrenadeExplosionTest, ThePushIsAForceOfExplosionForceOverOnePhysicsStep) {
  physics.SetGravity(Vector3::zero());
  Cluster c = Build({});
  Frame(kPhysicsFrame);
  Throw({}, c.thrower);
  // Until the explosion, then one step for the force.
  while (c.enemy->Health == 10.0f) Frame(kPhysicsFrame);
  Frame(kPhysicsFrame);
  const Rigidbody& body = *c.enemy->sceneObject().GetComponent<Rigidbody>();
  // Mass 1: 100 N for 0.02 s.
  EXPECT_NEAR(body.velocity().magnitude(), 2.0f, 0.01f);
}

TEST_F(GrenadeExplosionTest, AFighterWalkedByItsAgentIsPushedThroughTheAgentAndStaysOnTheMesh) {
  NavMeshGeometry floor;
  floor.AddGround({0, 0, 0}, {40, 40});
  ASSERT_TRUE(NavigationSystem::Of(engine).Build(floor).ok());
  HealthController& walker = Fighter("Walker", {1, 0, 0}, 2);
  auto& agent = walker.sceneObject().AddComponent<NavMeshAgent>();
  HealthController& thrower = Fighter("Thrower", {0, 0, -30}, 1);
  Frame(kPhysicsFrame);
  ASSERT_TRUE(agent.isOnNavMesh());
  const Vector3 start = walker.transform().position();

  Throw({}, &thrower);
  engine.RunSeconds(0.6f, kPhysicsFrame);
  EXPECT_FLOAT_EQ(walker.Health, 7.0f);
  // The agent writes its position, so the body is not handed to physics to fight it.
  EXPECT_TRUE(walker.sceneObject().GetComponent<Rigidbody>()->isKinematic());
  const Vector3 now = walker.transform().position();
  EXPECT_GT(Vector3::Distance({now.x, 0, now.z}, {start.x, 0, start.z}), 0.01f) << "shoved along the ground";
  EXPECT_NEAR(now.y, start.y, 0.01f);

  // It walks on afterwards.
  agent.SetDestination({10, 0, 0});
  engine.RunSeconds(1.0f, kPhysicsFrame);
  EXPECT_GT(walker.transform().position().x, now.x + 1.0f);
}

}  // namespace
}  // namespace nox::test
