/*
 * Checks how a health component puts its object into the AI world's list of targets, and how team
 * and life decide who is hostile to whom. The fixture gives objects a health component, finds an
 * object's target entry and asks the AI world about hostility. An entry appears only with the
 * component's start step, so the tests run a frame between making fighters and asking about them.
 * Team and life, by contrast, are read at the moment of the question.
 */
#include <gtest/gtest.h>

#include "engine/ai/AiWorld.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/combat/HealthController.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

class FighterTargetsTest : public GameTest {
 protected:
  HealthController& Fighter(SceneObject& o, int team) {
    auto& h = o.AddComponent<HealthController>();
    h.Team = team;
    h.MaxHealth = 10;
    return h;
  }
  // Matches by the transform's identity and gives null when the object has no entry. The pointer
  // refers to an element of the list, so the tests look it up again after a frame instead of
  // keeping it.
  const AiTarget* TargetOf(const SceneObject& o) {
    for (const AiTarget& t : AiWorld::Of(engine).targets())
      if (t.transform.get() == &o.transform()) return &t;
    return nullptr;
  }
  bool Hostile(const SceneObject& viewer, const SceneObject& target) {
    return AiWorld::Of(engine).IsHostile(viewer, target);
  }
};

TEST_F(FighterTargetsTest, AFighterIsATargetFromItsStartUntilItsLastHealthGoes) {
  SceneObject& o = Make("Fighter");
  HealthController& first = Fighter(o, 0);
  EXPECT_EQ(TargetOf(o), nullptr) << "not before its start step";
  Frame();
  ASSERT_NE(TargetOf(o), nullptr);

  // A second health on the same object (a release swaps them) keeps it a target.
  Fighter(o, 0);
  Frame();
  engine.Destroy(first);
  Frame();
  EXPECT_NE(TargetOf(o), nullptr);
  EXPECT_EQ(AiWorld::Of(engine).targets().size(), 1u);
  // The first health is gone by now, so this finds the second, the last one holding the entry.
  engine.Destroy(*o.GetComponent<HealthController>());
  Frame();
  EXPECT_EQ(TargetOf(o), nullptr);
}

TEST_F(FighterTargetsTest, EyesAimAtTheMiddleOfTheFightersOwnBody) {
  SceneObject& soldier = Make("Soldier");
  soldier.transform().SetLocalScale({2, 2, 2});
  soldier.AddComponent<CapsuleCollider>().SetCenter({0, 0.9f, 0});
  Fighter(soldier, 1);
  SceneObject& bare = Make("Bare");
  Fighter(bare, 1);
  Frame();
  // The collider's centre at 0.9 times the object's scale of 2 gives 1.8. Without a collider the
  // height is 1.0, whatever the team.
  EXPECT_FLOAT_EQ(TargetOf(soldier)->aimHeight, 1.8f);
  EXPECT_FLOAT_EQ(TargetOf(bare)->aimHeight, 1.0f);
}

TEST_F(FighterTargetsTest, HostilityReadsTeamsAndLifeAsTheyAreNow) {
  SceneObject& enemy = Make("Enemy");
  HealthController& enemyHealth = Fighter(enemy, 1);
  SceneObject& eye = Make("Eye", &enemy.transform());  // a vision on a child of the fighter
  SceneObject& player = Make("Player");
  HealthController& playerHealth = Fighter(player, 0);
  SceneObject& ally = Make("Ally");
  Fighter(ally, 1);
  SceneObject& prop = Make("Prop");  // a target some other code added
  Frame();

  EXPECT_TRUE(Hostile(enemy, player));
  EXPECT_TRUE(Hostile(eye, player));
  EXPECT_FALSE(Hostile(enemy, ally));
  EXPECT_TRUE(Hostile(enemy, prop)) << "the AI world's own rule without a health component";
  EXPECT_TRUE(Hostile(prop, player));

  // No frame runs between the change and the question, so a team remembered from the start step
  // would fail here.
  playerHealth.Team = 1;  // captured hosts change sides
  EXPECT_FALSE(Hostile(enemy, player));
  playerHealth.Team = 0;
  playerHealth.TakeDamage(100, {});
  EXPECT_FALSE(Hostile(enemy, player)) << "the dead are no targets";
  EXPECT_FALSE(Hostile(prop, player));

  // The first player is dead, so a living opponent is needed: only the viewer's own death can then
  // make the answer false.
  SceneObject& other = Make("Other");
  Fighter(other, 0);
  Frame();
  enemyHealth.TakeDamage(100, {});
  EXPECT_FALSE(Hostile(enemy, other)) << "the dead go after nobody";
}

TEST_F(FighterTargetsTest, AHostilityTestSetBeforeTheFightersIsKept) {
  // Teams 0 and 1 would be hostile by the fighters' rule, so a false answer shows that their start
  // did not replace this test.
  AiWorld::Of(engine).SetHostilityTest([](const SceneObject&, const SceneObject&) { return false; });
  SceneObject& a = Make("A");
  Fighter(a, 0);
  SceneObject& b = Make("B");
  Fighter(b, 1);
  Frame();
  EXPECT_FALSE(Hostile(a, b));
}

}  // namespace
}  // namespace nox::test
