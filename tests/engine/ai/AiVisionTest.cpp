/*
 * Checks what an enemy can see and how its vision moves between patrol, chase and alert. Sight is
 * asked for directly through CanSee and FindVisibleTarget, or left to run with the frames, where
 * it also steers the movement component. A target that is lost leaves its last seen position as
 * the place to search, after which the enemy returns to patrol.
 */
#include <gtest/gtest.h>

#include "AiTestLevel.h"
#include "engine/core/Mathf.h"

namespace nox::test {
namespace {

TEST_F(AiTest, VisionConeRangeWallsAndDoors) {
  BuildLevel();
  // West of the wall, looking east (+x) toward it.
  Enemy e = MakeEnemy({-4, 0, 0}, Vector3::right());
  struct Case {
    const char* what;
    Vector3 target;
    bool seen;
  };
  // The eye is at x = -4. The door target is 8 units off and the one beyond range 11. The sight
  // line to (4, 0, 5) crosses x = 0 at z = 2.5, outside the door, which ends at z = 1. The target
  // at (-1, 0, 2) is about 34 degrees off the facing, the one outside the cone 90.
  const Case cases[] = {
      {"through the open door", {4, 0, 0}, true},
      {"behind the wall", {4, 0, 5}, false},
      {"in front, this side of the wall", {-1, 0, 2}, true},
      {"beyond range", {7, 0, 0}, false},
      {"outside the cone", {-4, 0, 3}, false},
      {"behind", {-7, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SceneObject& t = Make("T");
    t.transform().SetPosition(c.target);
    // CanSee takes any transform, so these objects need not be registered as targets.
    EXPECT_EQ(e.vision->CanSee(t.transform()), c.seen) << c.what;
  }
}

TEST_F(AiTest, FindsOnlyHostileTargetsAndPrefersPriority) {
  BuildLevel();
  Enemy e = MakeEnemy({-8, 0, 0}, Vector3::right());
  Transform& ally = MakeTarget({-6, 0, 0}, 0, "Ally");
  Transform& near = MakeTarget({-5, 0, 1}, 0, "Near");
  Transform& player = MakeTarget({-2, 0, -1}, 10, "Player");
  world.SetHostilityTest([](const SceneObject&, const SceneObject& t) { return t.name != "Ally"; });
  // The player wins on priority 10 although it is about 6.1 units away and Near about 3.2. The
  // ally, at 2 units, is closest but not hostile.
  EXPECT_EQ(e.vision->FindVisibleTarget(), &player);
  world.RemoveTarget(player);
  EXPECT_EQ(e.vision->FindVisibleTarget(), &near);
  engine.Destroy(near.sceneObject());
  Frame();
  // Destroying a target's object also takes it off the world's list, leaving the ally.
  EXPECT_EQ(world.targets().size(), 1u);
  EXPECT_EQ(e.vision->FindVisibleTarget(), nullptr);
  (void)ally;
}

TEST_F(AiTest, SeeingATargetStartsAChaseAndLosingItAnAlertThatEndsInPatrol) {
  BuildLevel();
  Enemy e = MakeEnemy({-6, 0, -4}, Vector3::forward());
  // Patrolling on its own spot keeps the enemy in place, with the target 6 units straight ahead.
  e.movement->patrolPoints = {{-6, 0, -4}};
  e.vision->lookAroundTime = 1.0f;
  int alerts = 0;
  e.vision->alertCallbacks.AddListener([&] { ++alerts; });
  Transform& target = MakeTarget({-6, 0, 2});
  Frames(2);
  EXPECT_EQ(e.vision->state(), AiState::Chase);
  EXPECT_EQ(e.vision->target(), &target);
  EXPECT_EQ(alerts, 1);
  engine.RunSeconds(1.0f, kFrame);
  EXPECT_LT(Flat(e.object->transform().position(), target.position()), 3.0f) << "walked toward it";
  EXPECT_EQ(alerts, 1) << "a running chase does not alert again";

  // The target steps behind the wall: the enemy goes where it was last seen.
  target.SetPosition({5, 0, 8});
  engine.RunSeconds(0.3f, kFrame);
  EXPECT_EQ(e.vision->state(), AiState::Alert);
  EXPECT_EQ(e.vision->target(), nullptr);
  // The place of the last sighting, not the target's new position.
  EXPECT_EQ(e.vision->alertPosition(), Vector3(-6, 0, 2));
  engine.RunSeconds(3.0f, kFrame);
  EXPECT_EQ(e.vision->state(), AiState::Patrol);
  // Falling from chase to alert does not run the callbacks again.
  EXPECT_EQ(alerts, 1);
}

TEST_F(AiTest, AlertWalksToThePositionLooksAroundAndPatrolsAgain) {
  BuildLevel();
  Enemy e = MakeEnemy({-10, 0, -10});
  e.movement->patrolPoints = {{-10, 0, -10}};
  e.vision->lookAroundTime = 2.0f;
  Frames(2);
  ASSERT_TRUE(e.vision->Alert({-10, 0, -4}));
  // An alert under way refuses a second one, so the walk goes on to the first position.
  EXPECT_FALSE(e.vision->Alert({-12, 0, -12})) << "already alerted";
  EXPECT_EQ(e.movement->state(), AiMovement::State::MovingTo);
  // Long enough for the 6 unit walk, yet short of the 2 seconds of looking around that follow it.
  engine.RunSeconds(4.0f, kFrame);
  EXPECT_LT(Flat(e.object->transform().position(), {-10, 0, -4}), 0.35f);
  EXPECT_EQ(e.vision->state(), AiState::Alert);
  float yaw0 = e.object->transform().eulerAngles().y;
  engine.RunSeconds(0.4f, kFrame);
  // DeltaAngle takes the shorter way round, so a turn past 360 degrees is measured correctly.
  EXPECT_GT(std::abs(Mathf::DeltaAngle(yaw0, e.object->transform().eulerAngles().y)), 10.0f) << "looking around";
  engine.RunSeconds(2.0f, kFrame);
  EXPECT_EQ(e.vision->state(), AiState::Patrol);
  EXPECT_NE(e.movement->state(), AiMovement::State::Arrived);
}

TEST_F(AiTest, DisabledVisionNeitherSeesNorAlerts) {
  BuildLevel();
  Enemy e = MakeEnemy({-6, 0, -4});
  MakeTarget({-6, 0, 0});
  e.vision->SetEnabled(false);
  Frames(10);
  EXPECT_EQ(e.vision->state(), AiState::Patrol);
  EXPECT_FALSE(e.vision->Alert({0, 0, 0}));
  // A disabled vision leaves the world's list.
  EXPECT_TRUE(world.visions().empty());
}

}  // namespace
}  // namespace nox::test
