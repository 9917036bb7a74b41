/*
 * Checks how a HealthController fills up at start, takes damage, heals, dies and joins or leaves
 * its engine's registry. Fighter() makes one and runs a frame to start it, and Watch() writes its
 * events into the shared recorder as strings, so a test can compare their order and content at
 * once. Tests about the time before the start add the component themselves and run no frame first.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "game/combat/HealthController.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

class HealthControllerTest : public GameTest {
 protected:
  // A started fighter with full health `maxHealth`.
  HealthController& Fighter(float maxHealth, std::string name = "fighter") {
    SceneObject& o = Make(std::move(name));
    o.transform().SetPosition({1, 2, 3});
    auto& h = o.AddComponent<HealthController>();
    h.MaxHealth = maxHealth;
    // The first frame starts the component, which copies MaxHealth into Health and sets Alive. So
    // MaxHealth must be set before it, and a test that wants another Health must set that
    // afterwards.
    Frame();
    return h;
  }
  // Records damage and death in the order they are raised.
  void Watch(HealthController& h) {
    // Alive is read while the event is being raised, which shows whether damage is reported before
    // or after the fighter is marked dead. Amount and x are cut to whole numbers to keep the
    // strings short.
    h.OnDamage += [this, &h](float f, Vector3 p) {
      rec("damage " + std::to_string(static_cast<int>(f)) + " at " + std::to_string(static_cast<int>(p.x)) +
          (h.Alive ? " alive" : " dead"));
    };
    h.OnDeath += [this] { rec("death"); };
  }
  static bool Registered(Engine& e, const HealthController* h) {
    // Compares addresses only and does not look into h, so a null pointer can be passed for a
    // fighter that is gone.
    const auto& all = HealthController::Controllers(e);
    return std::find(all.begin(), all.end(), h) != all.end();
  }

  Recorder rec;
};

TEST_F(HealthControllerTest, StartFillsHealthAndMarksAlive) {
  HealthController& h = Fighter(10);
  EXPECT_TRUE(h.Alive);
  EXPECT_FLOAT_EQ(h.Health, 10);
  EXPECT_FLOAT_EQ(h.percentHealth(), 1);
  EXPECT_TRUE(Registered(engine, &h));
}

// The event carries the damage asked for, the return value the health really taken. With health 3
// and dmg 10 the event says 10, TakeDamage returns 3 and health ends at 0, not -7.
struct DamageCase {
  float health, dmg;
  float removed, healthAfter;
  std::vector<std::string> events;
};

TEST_F(HealthControllerTest, DamageRaisesRequestedAmountThenDeathOnce) {
  const DamageCase cases[] = {
      {10, 4, 4, 6, {"damage 4 at 7 alive"}},
      {3, 10, 3, 0, {"damage 10 at 7 alive", "death"}},
      {5, 5, 5, 0, {"damage 5 at 7 alive", "death"}},
      {10, 0, 0, 10, {"damage 0 at 7 alive"}},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "health " << c.health << " dmg " << c.dmg);
    HealthController& h = Fighter(10);
    // Set after the start, which would have overwritten it with 10.
    h.Health = c.health;
    rec.Clear();
    Watch(h);
    EXPECT_FLOAT_EQ(h.TakeDamage(c.dmg, {7, 0, 0}), c.removed);
    EXPECT_FLOAT_EQ(h.Health, c.healthAfter);
    EXPECT_EQ(rec.events, c.events);
    EXPECT_EQ(h.Alive, c.healthAfter > 0);
  }
}

TEST_F(HealthControllerTest, DeadFighterIgnoresDamageAndHealing) {
  HealthController& h = Fighter(3);
  Watch(h);
  h.TakeDamage(10, {});
  // Drops the events of the killing hit, so whatever is recorded from here on comes from the calls
  // on the dead fighter.
  rec.Clear();
  EXPECT_FLOAT_EQ(h.TakeDamage(1, {}), 0);
  EXPECT_FLOAT_EQ(h.TakeHealing(5), 0);
  EXPECT_TRUE(rec.events.empty());
  EXPECT_FLOAT_EQ(h.Health, 0);
  EXPECT_FALSE(h.Alive);
}

TEST_F(HealthControllerTest, InvulnerabilityFromAssetsCountsDownFromFirstFrame) {
  SceneObject& o = Make();
  auto& h = o.AddComponent<HealthController>();
  h.MaxHealth = 10;
  h.invincTime = 1.5f;
  Watch(h);
  Frame(0.5f);  // capped at a third of a second
  engine.RunSeconds(1.0f, 0.1f);
  // 1.5 less the capped 0.33 and the 1.0 run since leaves about 0.17 s. Uncapped, the first frame
  // would have used up the rest. The next 0.3 s takes it below zero, which it would not reach had
  // the first frame not counted.
  EXPECT_GT(h.invincTime, 0);
  EXPECT_FLOAT_EQ(h.TakeDamage(4, {}), 0);
  EXPECT_TRUE(rec.events.empty());
  engine.RunSeconds(0.3f, 0.1f);
  EXPECT_LE(h.invincTime, 0);
  EXPECT_FLOAT_EQ(h.TakeDamage(4, {}), 4);
}

// Percent must not divide zero by zero. Death depends on the health left after the hit, not on the
// amount removed: a hit of 0 kills here, while the same hit on a fighter with health 10 does not.
TEST_F(HealthControllerTest, ZeroMaxHealthReadsZeroPercentAndDiesOnFirstHit) {
  HealthController& h = Fighter(0);
  EXPECT_FLOAT_EQ(h.percentHealth(), 0);
  Watch(h);
  EXPECT_FLOAT_EQ(h.TakeDamage(0, {}), 0);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"damage 0 at 0 alive", "death"}));
}

TEST_F(HealthControllerTest, DamageSubscriberThatHealsPreventsDeath) {
  HealthController& h = Fighter(10);
  // Health has already dropped to 0 when this runs, and death is decided only after the
  // subscribers return, so the 1 set here saves the fighter. The return value still counts the 10
  // taken.
  h.OnDamage += [&h](float, Vector3) { h.Health = 1; };
  Watch(h);
  EXPECT_FLOAT_EQ(h.TakeDamage(20, {}), 10);
  EXPECT_TRUE(h.Alive);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"damage 20 at 0 alive"}));
}

TEST_F(HealthControllerTest, HealingStopsAtMaxHealth) {
  HealthController& h = Fighter(10);
  h.Health = 8;
  // Returns what was added, not what was offered: from 8 only 2 fit below the maximum of 10, from
  // 4 all 5 do.
  EXPECT_FLOAT_EQ(h.TakeHealing(5), 2);
  EXPECT_FLOAT_EQ(h.Health, 10);
  h.Health = 4;
  EXPECT_FLOAT_EQ(h.TakeHealing(5), 5);
  EXPECT_FLOAT_EQ(h.Health, 9);
}

TEST_F(HealthControllerTest, DamageBeforeStartFollowsTheAliveFlagFromAssets) {
  SceneObject& o = Make();
  auto& asDead = o.AddComponent<HealthController>();
  asDead.Health = 5;
  // No frame has run, so Alive still has its default, false, and the hit is refused although
  // Health is 5.
  EXPECT_FLOAT_EQ(asDead.TakeDamage(2, {}), 0);
  auto& asAlive = Make().AddComponent<HealthController>();
  asAlive.Health = 5;
  asAlive.Alive = true;
  EXPECT_FLOAT_EQ(asAlive.TakeDamage(2, {}), 2);
  EXPECT_FALSE(Registered(engine, &asAlive));
}

TEST_F(HealthControllerTest, DestroyOnDeathRemovesObjectAtFrameEndAndLeavesRegistry) {
  HealthController& h = Fighter(3);
  HealthController& other = Fighter(3, "other");
  h.destroyOnDeath = true;
  Ref<SceneObject> object = &h.sceneObject();
  Ref<HealthController> ref = &h;
  bool afterDeathStillThere = false;
  // Removal waits for the end of the frame, so death subscribers and the caller of TakeDamage can
  // still use the object.
  h.OnDeath += [&] { afterDeathStillThere = static_cast<bool>(object); };
  h.TakeDamage(5, {});
  EXPECT_TRUE(afterDeathStillThere);
  EXPECT_TRUE(object);
  Frame();
  EXPECT_FALSE(object);
  EXPECT_FALSE(ref);
  // From here h refers to a destroyed component, so only the Ref may be asked. The count of one
  // below shows that the entry is gone, not merely emptied.
  EXPECT_FALSE(Registered(engine, ref.get()));
  EXPECT_EQ(HealthController::Controllers(engine).size(), 1u);
  EXPECT_TRUE(Registered(engine, &other));
}

// A one-object blood effect.
std::shared_ptr<Template> BloodTemplate() {
  ObjectTree tree;
  ObjectDesc root;
  root.name = "Blood";
  // Position and turn differ from all that the test expects, so a copy that kept the template's
  // own would be noticed.
  root.position = {9, 9, 9};
  root.rotation = Quaternion::Euler(0, 45, 0);
  tree.objects.push_back(root);
  return std::make_shared<Template>(std::move(tree));
}

TEST_F(HealthControllerTest, BloodAtTheFighterWithScaleThreeForFiveSecondsOnEveryHit) {
  HealthController& h = Fighter(10);
  DesignValues::SetAsset(h, "bloodTemplate", BloodTemplate());
  h.sceneObject().transform().SetPosition({1, 2, 3});

  h.TakeDamage(0, {7, 7, 7});
  EXPECT_EQ(engine.FindObject("Blood"), nullptr);

  h.TakeDamage(4, {7, 7, 7});
  SceneObject* blood = engine.FindObject("Blood");
  ASSERT_NE(blood, nullptr);
  Ref<SceneObject> first = blood;
  EXPECT_EQ(blood->transform().position(), Vector3(1, 2, 3));
  EXPECT_EQ(blood->transform().rotation(), Quaternion::identity());
  EXPECT_EQ(blood->transform().parent(), nullptr);
  EXPECT_EQ(blood->transform().localScale(), Vector3(3, 3, 3));

  h.TakeDamage(20, {});  // the killing hit bleeds too
  // The fighter, which stays because destroyOnDeath is not set, and two blood objects, one for
  // each hit that took health.
  EXPECT_EQ(engine.FindObjectsOfType<Transform>().size(), 3u);
  Frames(49, 0.1f);  // 4.9 s
  EXPECT_TRUE(first);
  // Now 5.1 s, a step past the five seconds, so rounding in the summed frame times cannot matter.
  Frames(2, 0.1f);
  EXPECT_FALSE(first);
  EXPECT_EQ(engine.FindObject("Blood"), nullptr);
}

TEST_F(HealthControllerTest, EachEngineKeepsItsOwnRegistry) {
  Fighter(1);
  Engine second;
  EXPECT_TRUE(HealthController::Controllers(second).empty());
  EXPECT_EQ(HealthController::Controllers(engine).size(), 1u);
}

}  // namespace
}  // namespace nox::test
