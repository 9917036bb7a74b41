#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "SoldierLevel.h"
#include "engine/animation/Animator.h"
#include "game/actors/EnemyController.h"
#include "game/combat/Bolt.h"
#include "game/combat/Gun.h"
#include "game/combat/TargetFinder.h"

namespace nox::test {
namespace {

// Notes every collider a volume reports, by its object's name, and whether
// that object is a fighter.
class VolumeEar : public Behaviour {
 public:
  void OnTriggerEnter(Collider& other) override { Note(other); }
  void OnTriggerStay(Collider& other) override { Note(other); }
  void Note(Collider& other) {
    heard.insert(other.sceneObject().name);
    if (!other.sceneObject().GetComponent<HealthController>()) notFighters.insert(other.sceneObject().name);
  }
  std::set<std::string> heard, notFighters;
};

// Each shipped soldier, with an enemy standing in its sight and range: the
// range volume hands the enemy to the weapon, the weapon fires bolts from
// the hand and plays "shot" on the body, and the bolts reach the enemy
// through the shooter's own body and range volume without being spent on it.
TEST_F(SoldierLevelTest, ShippedSoldiersShootEnemiesInRangeAndNeverThemselves) {
  struct Case {
    const char* file;
    Vector3 at;
  };
  for (Case c : {Case{"templates/GunSoldier.json", {-12, 0, -12}}, Case{"templates/RifleSoldier.json", {12, 0, -12}}}) {
    SCOPED_TRACE(c.file);
    SceneObject& soldier = Soldier(c.file, c.at);
    HealthController& enemy = Fighter("Enemy", 0, c.at + Vector3{0, 0.4f, 5});
    enemy.MaxHealth = 1000;
    auto* finder = soldier.GetComponentInChildren<TargetFinder>();
    ASSERT_NE(finder, nullptr);
    Weapon_Base* weapon = finder->weapon.get();
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->owner.get(), soldier.GetComponent<HealthController>());
    Animator* body = soldier.GetComponent<EnemyController>()->animator.get();
    EXPECT_EQ(weapon->characterAnimator.get(), body);

    size_t mostBolts = 0;
    bool shotPlayed = false;
    for (int f = 0; f < 6 * 60; ++f) {
      Frame();
      mostBolts = std::max(mostBolts, engine.FindObjectsOfType<Bolt>().size());
      shotPlayed = shotPlayed || body->currentStateName() == "shot";
    }
    EXPECT_EQ(weapon->currentTarget.get(), &enemy);
    EXPECT_GE(mostBolts, 1u);
    EXPECT_TRUE(shotPlayed);
    EXPECT_LT(enemy.Health, enemy.MaxHealth);
    const HealthController& own = *soldier.GetComponent<HealthController>();
    EXPECT_EQ(own.Health, own.MaxHealth);
    EXPECT_TRUE(own.Alive);
    EXPECT_EQ(ErrorText(), "");
  }
}

// A range volume pairs only with what its finder could list: fighters'
// bodies. The ground, walls, bolts in flight and the other soldiers' range
// volumes never reach it, and the enemies are listed all the same.
TEST_F(SoldierLevelTest, ShippedRangeVolumesHearFightersOnlyAndListTheEnemies) {
  for (const char* file : {"templates/GunSoldier.json", "templates/RifleSoldier.json", "templates/GrenadierSoldier.json"}) {
    SCOPED_TRACE(file);
    SceneObject& soldier = Soldier(file, {-8, 0, -8});
    SceneObject& rival = Soldier("templates/RifleSoldier.json", {-8, 0, -5}, Vector3{0, 0, -1});
    rival.name = "Rival";
    rival.GetComponent<HealthController>()->Team = 2;
    rival.GetComponent<HealthController>()->MaxHealth = 1000;
    soldier.GetComponent<HealthController>()->MaxHealth = 1000;
    HealthController& creature = Fighter("Creature", 0, {-6, 0.4f, -8});
    creature.MaxHealth = 1000;
    auto* finder = soldier.GetComponentInChildren<TargetFinder>();
    ASSERT_NE(finder, nullptr);
    VolumeEar& ear = finder->sceneObject().AddComponent<VolumeEar>();

    bool boltsFlew = false;
    for (int f = 0; f < 2 * 60; ++f) {
      Frame();
      boltsFlew = boltsFlew || !engine.FindObjectsOfType<Bolt>().empty();
    }
    EXPECT_TRUE(boltsFlew);
    EXPECT_EQ(ear.heard, (std::set<std::string>{"Creature", "Rival"}));
    EXPECT_TRUE(ear.notFighters.empty());
    const HealthController* rivalHealth = rival.GetComponent<HealthController>();
    auto listed = [&](const HealthController* h) {
      return std::any_of(finder->_targets.begin(), finder->_targets.end(),
                         [h](const Ref<HealthController>& t) { return t.get() == h; });
    };
    EXPECT_TRUE(listed(rivalHealth));
    EXPECT_TRUE(listed(&creature));
    EXPECT_EQ(finder->_targets.size(), 2u);
    engine.Destroy(soldier);
    engine.Destroy(rival);
    engine.Destroy(creature.sceneObject());
    Frame();
  }
}

}  // namespace
}  // namespace nox::test
