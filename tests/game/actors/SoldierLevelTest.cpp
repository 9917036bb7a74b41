/*
 * Puts soldiers built from the gun and rifle templates into a running level and checks their
 * parts, their death and their choice of whom to chase. The tests act from outside: they place
 * fighters, deal damage or change a Team value, let frames run, and then read the state and target
 * of the soldier's vision. Time has to pass between a change and its check, since the soldier
 * notices it while frames run. Where an object may be destroyed on the way, a Ref taken beforehand
 * tells whether it is still there.
 */
#include <gtest/gtest.h>

#include "SoldierLevel.h"
#include "engine/ai/AiMovement.h"
#include "engine/ai/AiVision.h"
#include "engine/ai/AiWorld.h"
#include "engine/animation/Animator.h"
#include "engine/animation/RigRenderer.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Label.h"
#include "game/actors/EnemyController.h"
#include "game/actors/Victim.h"
#include "game/player/UI_Label.h"

namespace nox::test {
namespace {

TEST_F(SoldierLevelTest, BothTemplatesBuildAWholeSoldierOnTeamOne) {
  struct Case {
    const char* file;
    int level;
  };
  for (Case c : {Case{"templates/GunSoldier.json", 1}, Case{"templates/RifleSoldier.json", 2}}) {
    SceneObject& s = Soldier(c.file, {-5, 0, -5});
    Frame();
    auto* ec = s.GetComponent<EnemyController>();
    // This has to be an ASSERT, since the lines below read through ec. A failure leaves the whole
    // test, so the rifle template would not be tried after a failing gun template.
    ASSERT_NE(ec, nullptr) << c.file;
    EXPECT_EQ(ec->level, c.level) << c.file;
    EXPECT_EQ(ec->levelMark->tmp->text(), std::to_string(c.level) + " Lv") << c.file;
    EXPECT_EQ(ec->HC->Team, 1) << c.file;
    EXPECT_TRUE(ec->physicsBody->isKinematic()) << c.file;
    EXPECT_NE(dynamic_cast<CapsuleCollider*>(ec->collider.get()), nullptr) << c.file;
    EXPECT_NE(s.GetComponent<Victim>(), nullptr) << c.file;
    EXPECT_EQ(s.GetComponent<NavMeshAgent>()->avoidance, AvoidanceQuality::Low) << c.file;
    EXPECT_EQ(ec->Agent().get(), s.GetComponent<NavMeshAgent>()) << c.file;
    EXPECT_NE(s.GetComponent<AiMovement>(), nullptr) << c.file;
    EXPECT_NE(s.GetComponent<AiVision>(), nullptr) << c.file;

    // The visible body: its animator knows the enemy's parameters and its
    // rig's bones exist once (the copy's bones are not built again).
    Animator& body = *ec->animator;
    // The body is an object of its own, not the soldier's root. That is what lets it outlive the
    // root when the soldier is killed.
    EXPECT_NE(&body.sceneObject(), &s) << c.file;
    ASSERT_EQ(ec->bodyRenderers.size(), 1u) << c.file;
    EXPECT_NE(dynamic_cast<RigRenderer*>(ec->bodyRenderers[0].get()), nullptr) << c.file;
    Transform* hand = body.GetBoneTransform(HumanBodyBones::RightHand);
    ASSERT_NE(hand, nullptr) << c.file;
    ASSERT_NE(hand->Find("Weapon"), nullptr) << c.file << ": the weapon's slot at the hand";
    std::vector<Transform*> all;
    body.sceneObject().GetComponentsInChildren<Transform>(all);
    int hips = 0;
    // The comparison is made before the +=, so a transform adds 1 if its name is "Hips" and 0
    // otherwise.
    for (Transform* t : all) hips += t->sceneObject().name == "Hips";
    EXPECT_EQ(hips, 1) << c.file;
    // The point asked for is the hand's own position, at distance 0 from that bone, so no other
    // bone can be nearer.
    EXPECT_EQ(ec->NearestBone(hand->position()).get(), hand) << c.file;

    // A hit bleeds on the hand and plays the damage clip's trigger.
    ec->HC->TakeDamage(1, hand->position());
    SceneObject* blood = engine.FindObject("Blood");
    ASSERT_NE(blood, nullptr) << c.file;
    EXPECT_EQ(blood->transform().parent(), hand) << c.file;
    engine.RunSeconds(3.2f, kFrame);
    EXPECT_EQ(engine.FindObject("Blood"), nullptr) << c.file;
    // Both templates are spawned at the same spot, so the first soldier has to be gone before the
    // second one is built.
    engine.Destroy(s);
    Frame();
  }
  EXPECT_EQ(ErrorText(), "");
}

TEST_F(SoldierLevelTest, AKilledSoldierLeavesItsBodyAndTakesItsAiAndCapsuleAway) {
  SceneObject& soldier = Soldier("templates/GunSoldier.json", {-3, 0, 2});
  Frame();
  // The Ref turns false once the object is destroyed. The plain reference and ec must not be used
  // after the killing frame, because they point into the destroyed soldier.
  Ref<SceneObject> root = &soldier;
  auto* ec = soldier.GetComponent<EnemyController>();
  // Copied out of ec while ec still exists; the later checks reach the body through this Ref
  // alone.
  Ref<Animator> body = ec->animator;
  const Vector3 where = body->transform().position();
  ec->HC->TakeDamage(1000, where);
  Frame();
  EXPECT_FALSE(root) << "AI, agent, collider and mark go with the soldier's object";
  ASSERT_TRUE(body);
  // A body still parented to the soldier would have been destroyed with it, so it must have been
  // detached, and its world position must not have jumped in the process.
  EXPECT_EQ(body->transform().parent(), nullptr);
  EXPECT_LT(Vector3::Distance(body->transform().position(), where), 1e-4f);
  engine.RunSeconds(1.0f, kFrame);
  EXPECT_EQ(body->currentStateName(), "death");
  EXPECT_EQ(ErrorText(), "");
}

TEST_F(SoldierLevelTest, ASoldierChasesAPlayerSideFighterIgnoresItsOwnTeamAndLetsGoOfATurncoat) {
  SceneObject& soldier = Soldier("templates/GunSoldier.json", {0, 0, -6});
  auto& vision = *soldier.GetComponent<AiVision>();
  // The ally stands 3 units from the soldier, on the straight line to the place where the stranger
  // appears 8 units away. The soldier must pass over the nearer fighter and pick the farther one.
  HealthController& ally = Fighter("Ally", 1, {0, 0.4f, -3});
  engine.RunSeconds(1.0f, kFrame);
  EXPECT_EQ(vision.state(), AiState::Patrol) << "an ally in full view";

  // A fighter of the player's side appears later, in view beyond the ally.
  HealthController& stranger = Fighter("Stranger", 0, {0, 0.4f, 2});
  engine.RunSeconds(0.5f, kFrame);
  EXPECT_EQ(vision.state(), AiState::Chase);
  EXPECT_EQ(vision.target(), &stranger.transform());
  // Measured when the chase is already on. The gap must then shrink by more than 1 unit in 1.5
  // seconds, which idle swaying or turning on the spot would not achieve.
  const float before = Flat(soldier.transform().position(), stranger.transform().position());
  engine.RunSeconds(1.5f, kFrame);
  EXPECT_LT(Flat(soldier.transform().position(), stranger.transform().position()), before - 1.0f)
      << "it runs after the stranger";

  // Captured hosts change sides: once it is on team 1 it is no target.
  stranger.Team = 1;
  engine.RunSeconds(0.5f, kFrame);
  // Only the end of the chase is required here. Which state follows it is left open.
  EXPECT_NE(vision.state(), AiState::Chase);
  EXPECT_EQ(vision.target(), nullptr);
  (void)ally;
  EXPECT_EQ(ErrorText(), "");
}

TEST_F(SoldierLevelTest, WallsHideFightersAndTheDeadAndTheGoneAreNoTargets) {
  // East of the wall, looking west across it.
  SceneObject& soldier = Soldier("templates/RifleSoldier.json", {8, 0, 6}, Vector3::left());
  auto& vision = *soldier.GetComponent<AiVision>();
  HealthController& hidden = Fighter("Hidden", 0, {1, 0.4f, 6});
  engine.RunSeconds(1.0f, kFrame);
  EXPECT_EQ(vision.state(), AiState::Patrol) << "behind the wall";

  hidden.transform().SetPosition({6, 0.4f, 0});  // steps out, in front of it to the side
  // From its spawn point the soldier sees the fighter at an offset of (-2, -6), which is (-0.33,
  // -1) when scaled, so this direction faces it almost exactly.
  soldier.transform().SetRotation(Quaternion::LookRotation({-0.3f, 0, -1}));
  engine.RunSeconds(0.5f, kFrame);
  // Without a chase under way, the check after the damage would pass without proving anything.
  ASSERT_EQ(vision.state(), AiState::Chase);

  hidden.TakeDamage(100, {});
  engine.RunSeconds(0.5f, kFrame);
  EXPECT_NE(vision.state(), AiState::Chase) << "nobody chases the dead";

  // Counted after the damage and before the object is destroyed. The count must drop by exactly
  // one, so a dead fighter stays registered until its object goes.
  const size_t targets = AiWorld::Of(engine).targets().size();
  engine.Destroy(hidden.sceneObject());
  Frame();
  EXPECT_EQ(AiWorld::Of(engine).targets().size(), targets - 1);
}

}  // namespace
}  // namespace nox::test
