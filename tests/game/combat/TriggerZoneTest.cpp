/*
 * Checks when a TriggerZone fires its event list, and that it does so only once. The fixture
 * builds a physics world and a creature, Zone() puts a trigger box at x 5 with a listener that
 * counts into firings, and Enter() and Leave() move a body in and out, running frames so that the
 * physics can report it.
 */
#include <memory>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "game/actors/Victim.h"
#include "game/combat/TriggerZone.h"
#include "support/Creature.h"

namespace nox::test {
namespace {

// Finds a component's event list by its design-value name.
struct EventFinder : FieldVisitor {
  explicit EventFinder(std::string_view n) : name(n) {}
  std::string_view name;
  // Stays null unless a visited event list has the wanted name.
  EventList* found = nullptr;
  void Event(std::string_view n, EventList& e) override {
    if (n == name) found = &e;
  }
};

// The creature walks (is put) into a zone 5 units away and out again.
class TriggerZoneTest : public CreatureTest {
 protected:
  TriggerZoneTest() {
    // Without gravity the bodies stay where the tests put them.
    engine.AddSystem(std::make_unique<PhysicsWorld>(engine)).SetGravity(Vector3::zero());
    c = MakeCreature();
    c.object().AddComponent<SphereCollider>().SetRadius(0.5f);
    Frame();
  }

  TriggerZone& Zone(bool countFirings = true) {
    SceneObject& o = Make("Zone");
    o.transform().SetPosition({5, 0, 0});
    auto& box = o.AddComponent<BoxCollider>();
    // Small enough that a sphere of radius 0.5 at the origin, where Leave() puts it, is well clear
    // of the box.
    box.SetSize({2, 2, 2});
    box.SetIsTrigger(true);
    auto& zone = o.AddComponent<TriggerZone>();
    if (countFirings) {
      EventFinder finder("triggerEvent");
      zone.VisitFields(finder);
      finder.found->AddListener([this] { ++firings; });
    }
    return zone;
  }
  void Enter(SceneObject& o) {
    o.transform().SetPosition({5, 0, 0});
    Frames(2, 0.02f);
  }
  void Leave(SceneObject& o) {
    o.transform().SetPosition({0, 0, 0});
    Frames(2, 0.02f);
  }
  Victim& MarkedEnemy() { return Make("Enemy").AddComponent<Victim>(); }

  Creature c;
  int firings = 0;
};

TEST_F(TriggerZoneTest, TheCreatureWithoutAHostFiresAZoneWithoutTargetOnceAndSwitchesItOff) {
  TriggerZone& zone = Zone();
  Enter(c.object());
  EXPECT_EQ(firings, 1);
  // isReady() turns true once the zone has been set off, so true means spent here.
  EXPECT_TRUE(zone.isReady());
  EXPECT_FALSE(zone.sceneObject().activeSelf());
  Leave(c.object());
  // Without this the second entry would prove nothing, as the zone switched itself off when it
  // fired.
  zone.sceneObject().SetActive(true);
  Enter(c.object());
  EXPECT_EQ(firings, 1) << "spent for the rest of the level";
}

TEST_F(TriggerZoneTest, ATargetHostIsNeededWhenSetAndADestroyedOneCountsAsNone) {
  struct Case {
    const char* name;
    int target;  // 0 none, 1 a living marked enemy, 2 a marked enemy since destroyed
    int firings;
  };
  const Case cases[] = {
      {"no target, no host", 0, 1},
      {"target set, no host", 1, 0},
      {"target destroyed, no host", 2, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The counter belongs to the fixture and would carry over from the case before.
    firings = 0;
    TriggerZone& zone = Zone();
    if (k.target != 0) {
      Victim& marked = MarkedEnemy();
      DesignValues::SetRef(zone, "targetVictim", &marked);
      if (k.target == 2) engine.Destroy(marked.sceneObject());
    }
    // Lets the destruction take effect, so that in the third case the reference is already dead
    // when the creature enters.
    Frame();
    Enter(c.object());
    EXPECT_EQ(firings, k.firings);
    EXPECT_EQ(zone.sceneObject().activeSelf(), k.firings == 0);
    // Creature out and zone gone before the next case, which puts its own zone at the same place.
    Leave(c.object());
    engine.Destroy(zone.sceneObject());
    Frame();
  }
}

TEST_F(TriggerZoneTest, WithoutDisableOnTriggerItStaysActiveButNeverFiresAgain) {
  TriggerZone& zone = Zone();
  DesignValues::Set(zone, "disableOnTrigger", false);
  for (int i = 0; i < 3; ++i) {
    Enter(c.object());
    Leave(c.object());
  }
  // The zone stayed on through three entries, so the single firing is due to its being spent, not
  // to its being switched off.
  EXPECT_EQ(firings, 1);
  EXPECT_TRUE(zone.sceneObject().activeSelf());
}

TEST_F(TriggerZoneTest, AnEmptyEventListStillSpendsAndSwitchesOff) {
  TriggerZone& zone = Zone(false);
  Enter(c.object());
  EXPECT_TRUE(zone.isReady());
  EXPECT_FALSE(zone.sceneObject().activeSelf());
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(TriggerZoneTest, BodiesOtherThanTheCreatureDoNothing) {
  TriggerZone& zone = Zone();
  SceneObject& enemy = Make("Enemy");
  enemy.AddComponent<HealthController>();
  enemy.AddComponent<Victim>();
  enemy.AddComponent<Rigidbody>();
  enemy.AddComponent<SphereCollider>().SetRadius(0.5f);
  // Starts clear of the zone, so that Enter() is a real entry. The enemy has health, a body and a
  // collider, and lacks only being the creature.
  enemy.transform().SetPosition({0, 0, 20});
  Frame();
  Enter(enemy);
  EXPECT_EQ(firings, 0);
  // A refused body does not use the zone up.
  EXPECT_FALSE(zone.isReady());
  EXPECT_TRUE(zone.sceneObject().activeSelf());
}

}  // namespace
}  // namespace nox::test
