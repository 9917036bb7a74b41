/*
 * Tests a companion that walks beside the creature, hunts listed enemies, stops to face its
 * weapon's target, and dies. SetUp builds the creature with its aim target finder and the follower
 * without a weapon; Arm adds one where a test needs it. Tests then set the joystick flag, the aim
 * list or the weapon's target by hand, step a frame, and read the result from the agent's
 * destination, its stopped state and the animator's "movement" flag.
 */
#include <cmath>

#include "engine/ai/AiMovement.h"
#include "engine/ai/AiVision.h"
#include "engine/ai/AiWorld.h"
#include "engine/ai/NoiseSource.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/actors/PlayerFollower.h"
#include "game/combat/AimTargetFinder.h"
#include "game/combat/TargetFinder.h"
#include "game/combat/Weapon_Base.h"
#include "support/Creature.h"

namespace nox::test {
namespace {

// A follower built the way a release leaves it, beside a creature with an
// aim target finder whose list the tests fill by hand.
class PlayerFollowerTest : public CreatureTest {
 protected:
  void SetUp() override {
    c = MakeCreature();
    SceneObject& aimRoot = Make("AimRoot", &c.object().transform());
    // Inactive while its references are set, so that the finder does not start before it knows its
    // root and its owner's health. Arm does the same for the weapon and its finder.
    aimRoot.SetActive(false);
    aim = &aimRoot.AddComponent<AimTargetFinder>();
    aim->aimRoot = &aimRoot.transform();
    DesignValues::SetRef(*aim, "ownHealthController", c.health);
    DesignValues::SetRef(*c.pc, "aimTargetFinder", aim);
    aimRoot.SetActive(true);

    SceneObject& o = Make("Follower");
    agent = &o.AddComponent<NavMeshAgent>();
    health = &o.AddComponent<HealthController>();
    health->MaxHealth = 40.0f;
    f = &o.AddComponent<PlayerFollower>();
    f->animator = &AnimatorOn(Make("FollowerRig", &o.transform()));
    f->healthController = health;
    f->visualContainer = &Make("Visual", &o.transform()).transform();
    DesignValues::SetRef(*f, "agent", agent);
    DesignValues::Set(*f, "playerOffsetRange", Vector2(2, 4));
  }
  // A target finder whose weapon belongs to the follower.
  void Arm() {
    SceneObject& sense = Make("Sense", &f->transform());
    sense.SetActive(false);
    weapon = &sense.AddComponent<Weapon_Base>();
    weapon->owner = health;
    finder = &sense.AddComponent<TargetFinder>();
    finder->weapon = weapon;
    finder->SetOwner(health);
    sense.SetActive(true);
    f->targetFinder = finder;
  }
  HealthController& Enemy(const std::string& name, Vector3 at) {
    SceneObject& o = Make(name);
    o.transform().SetPosition(at);
    auto& hc = o.AddComponent<HealthController>();
    hc.Team = 1;
    hc.MaxHealth = 10.0f;
    return hc;
  }
  bool Moving() const { return f->animator->GetBool("movement"); }

  Creature c;
  AimTargetFinder* aim = nullptr;
  PlayerFollower* f = nullptr;
  NavMeshAgent* agent = nullptr;
  HealthController* health = nullptr;
  Weapon_Base* weapon = nullptr;
  TargetFinder* finder = nullptr;
};

TEST_F(PlayerFollowerTest, TeleportPlacesItWithinOneUnitOfTheCreatureAtItsHeightButClearOfItsBody) {
  c.object().transform().SetPosition({3, 1, -2});
  // The place is drawn at random, so one call proves little; fifty calls test both the outer limit
  // of 1 and the inner limit of 0.8, with a small allowance for rounding.
  for (int i = 0; i < 50; ++i) {
    f->TeleportToPlayer();
    Vector3 d = f->transform().position() - c.object().transform().position();
    EXPECT_LE(std::hypot(d.x, d.z), 1.0f);
    EXPECT_GE(std::hypot(d.x, d.z), 0.8f - 1e-5f) << "a follower made inside the creature throws it away";
    EXPECT_FLOAT_EQ(d.y, 0.0f);
  }
}

TEST_F(PlayerFollowerTest, ChoosesItsSpotWhenWalkingStartsFollowsTheCreatureAndStopsWithIt) {
  Frame();
  c.pc->active_joystick = true;
  Frame();
  EXPECT_TRUE(Moving());
  EXPECT_FALSE(agent->isStopped());
  Vector3 spot = f->followOffset();
  // The offset range is (2, 4), so neither axis may exceed 4. The height stays 0, which keeps the
  // spot level with the creature.
  EXPECT_LE(std::abs(spot.x), 4.0f);
  EXPECT_LE(std::abs(spot.z), 4.0f);
  EXPECT_EQ(spot.y, 0.0f);
  EXPECT_EQ(agent->destination(), c.object().transform().position() + spot);

  c.object().transform().SetPosition({5, 0, 5});
  Frame();
  EXPECT_EQ(f->followOffset(), spot) << "the spot stays while the creature is steered";
  EXPECT_EQ(agent->destination(), Vector3(5, 0, 5) + spot);

  c.pc->active_joystick = false;
  Frame();
  EXPECT_FALSE(Moving());
  EXPECT_TRUE(agent->isStopped());

  // Each start of walking draws a new spot inside the range's square.
  bool changed = false;
  // Each round starts and stops the walk once, since a new spot is drawn only at a start. One spot
  // that differs from the first is enough.
  for (int i = 0; i < 20; ++i) {
    c.pc->active_joystick = true;
    Frame();
    Vector3 next = f->followOffset();
    EXPECT_LE(std::abs(next.x), 4.0f);
    EXPECT_LE(std::abs(next.z), 4.0f);
    changed = changed || !(next == spot);
    c.pc->active_joystick = false;
    Frame();
  }
  EXPECT_TRUE(changed);
}

TEST_F(PlayerFollowerTest, AWeaponTargetStopsItAndTurnsItHorizontallyToTheTarget) {
  Arm();
  HealthController& target = Enemy("Target", {4, 3, 0});
  Frame();
  c.pc->active_joystick = true;
  Frame();
  ASSERT_TRUE(Moving());
  weapon->currentTarget = &target;
  Frame();
  EXPECT_FALSE(Moving());
  EXPECT_TRUE(agent->isStopped());
  Vector3 forward = f->transform().forward();
  // The target is 4 along x and 3 up. With the height dropped, the direction is (1, 0, 0), so the
  // follower turns without tilting.
  EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
  EXPECT_NEAR(forward.y, 0.0f, 1e-5f);

  // A target straight above keeps the rotation it has.
  target.transform().SetPosition(f->transform().position() + Vector3(0, 5, 0));
  Frame();
  // With the height dropped, nothing is left of a direction that points straight up, so there is
  // nothing to turn to and the earlier facing must remain.
  EXPECT_NEAR(f->transform().forward().x, 1.0f, 1e-5f);
}

TEST_F(PlayerFollowerTest, WithoutItsOwnTargetItHuntsTheListedEnemyNearestToItself) {
  Arm();
  f->transform().SetPosition({10, 0, 0});
  HealthController& nearCreature = Enemy("NearCreature", {1, 0, 0});
  HealthController& nearFollower = Enemy("NearFollower", {12, 5, 1});
  // From the follower at (10, 0, 0) the first enemy is 9 away and the second about 5.5, the root
  // of 4 + 25 + 1. The first is much nearer to the creature, so measuring from there would pick
  // the wrong one.
  aim->targets = {&nearCreature, &nearFollower};
  Frame();
  Frame();
  EXPECT_TRUE(Moving()) << "also while the creature stands still";
  EXPECT_FALSE(agent->isStopped());
  EXPECT_EQ(agent->destination(), Vector3(12, 5, 1));
}

TEST_F(PlayerFollowerTest, WithoutATargetFinderItOnlyFollows) {
  // The list is filled but Arm is not called: without a target finder the listed enemy must not
  // set the follower moving.
  aim->targets = {&Enemy("Listed", {1, 0, 0})};
  Frame();
  Frame();
  EXPECT_FALSE(Moving());
  c.pc->active_joystick = true;
  Frame();
  EXPECT_EQ(agent->destination(), c.object().transform().position() + f->followOffset());
}

TEST_F(PlayerFollowerTest, ItsWeaponsShotsAlertTheEnemiesAroundItWhenItHasANoiseSource) {
  Arm();
  AiWorld::Of(engine);
  SceneObject& watcher = Make("Watcher");
  watcher.transform().SetPosition({0, 0, 6});
  watcher.AddComponent<NavMeshAgent>();
  watcher.AddComponent<AiMovement>().patrolOnStart = false;
  AiVision& vision = watcher.AddComponent<AiVision>();
  Frame();
  weapon->MakeShot();
  EXPECT_EQ(vision.state(), AiState::Patrol) << "no noise source, no noise";
  auto& noise = f->sceneObject().AddComponent<NoiseSource>();
  // The watcher stands 6 units away, inside the range of 8. The two shots differ only in the noise
  // source, which is set after the first frame and so must be looked up when the shot is made.
  noise.alertRange = 8.0f;
  DesignValues::SetRef(*f, "noiseSource", &noise);
  weapon->MakeShot();
  EXPECT_EQ(vision.state(), AiState::Alert);
}

TEST_F(PlayerFollowerTest, AKillingHitPlaysTheDeathAndLeavesTheBodyBehind) {
  Frame();
  // The hit of 100 is well over the maximum health of 40. The rig is then cut loose from the
  // follower, so that it can outlast it, and root motion lets the death animation move it.
  health->TakeDamage(100.0f, {});
  EXPECT_TRUE(f->animator->GetBool("death"));
  EXPECT_EQ(f->animator->transform().parent(), nullptr);
  EXPECT_TRUE(f->animator->applyRootMotion);
}

}  // namespace
}  // namespace nox::test
