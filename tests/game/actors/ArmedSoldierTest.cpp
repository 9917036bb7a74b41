#include <gtest/gtest.h>

#include "SoldierLevel.h"
#include "engine/animation/Animator.h"
#include "game/actors/EnemyController.h"
#include "game/combat/Bolt.h"
#include "game/combat/Gun.h"
#include "game/combat/TargetFinder.h"

namespace nox::test {
namespace {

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

}  // namespace
}  // namespace nox::test
