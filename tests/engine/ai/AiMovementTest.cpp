/*
 * Drives a walker along patrol routes on the fixture's navigation mesh and checks the order of
 * points, the waits, and stopping, pausing, disabling and resuming. Tests set the route on the
 * movement component, run simulated time, then read its state together with the object's position
 * or the agent's velocity. Where an enemy is made, its vision is switched off first, so that no
 * alert or chase can redirect the walk.
 */
#include <gtest/gtest.h>

#include "AiTestLevel.h"

namespace nox::test {
namespace {

// Runs until `seconds` have passed and returns the route points in the
// order the walker headed for them.
std::vector<int> Visits(Engine& engine, const AiMovement& m, float seconds) {
  std::vector<int> seen;
  double end = engine.time().timeExact + seconds;
  while (engine.time().timeExact < end) {
    engine.RunFrame(kFrame);
    // A point is noted when it differs from the last one noted, so the many frames of one leg
    // count as a single visit. Frames spent waiting are skipped.
    if (m.state() == AiMovement::State::Patrolling && (seen.empty() || seen.back() != m.currentPoint()))
      seen.push_back(m.currentPoint());
  }
  return seen;
}

TEST_F(AiTest, PatrolModesVisitTheRouteInTheirOrder) {
  struct Case {
    PatrolMode mode;
    std::vector<int> visits;
    AiMovement::State end;
  };
  // PingPong turns round at an end without repeating it: after 2 comes 1, and after 0 comes 1
  // again.
  const Case cases[] = {
      {PatrolMode::Once, {0, 1, 2}, AiMovement::State::Finished},
      {PatrolMode::Loop, {0, 1, 2, 0, 1, 2, 0}, AiMovement::State::Patrolling},
      {PatrolMode::PingPong, {0, 1, 2, 1, 0, 1, 2}, AiMovement::State::Patrolling},
  };
  BuildLevel();
  for (const Case& c : cases) {
    Enemy e = MakeEnemy({-10, 0, -10});
    e.vision->SetEnabled(false);
    e.movement->patrolMode = c.mode;
    e.movement->waitTime = 0.1f;
    e.movement->patrolPoints = {{-10, 0, -6}, {-6, 0, -6}, {-6, 0, -10}};
    e.movement->walkSpeed = 4.0f;
    // Full speed comes after about 0.1 seconds, so the seven expected headings fit well inside the
    // 12 seconds: Loop covers about 26 units before its last one, some 6.5 seconds at speed 4.
    e.agent->acceleration = 40.0f;
    std::vector<int> visits = Visits(engine, *e.movement, 12.0f);
    // Drops visits beyond the expected ones, since the repeating modes go on. Taking the smaller
    // size means a short list is not padded with zeros and still fails.
    visits.resize(std::min(visits.size(), c.visits.size()));
    EXPECT_EQ(visits, c.visits) << static_cast<int>(c.mode);
    // Once has a fixed last place to check; the other modes are still under way when time runs
    // out.
    if (c.mode == PatrolMode::Once) {
      EXPECT_EQ(e.movement->state(), c.end);
      EXPECT_LT(Flat(e.object->transform().position(), {-6, 0, -10}), 0.35f);
    }
    // The next case starts on the same spot, so this enemy has to be gone first.
    engine.Destroy(*e.object);
    Frame();
  }
}

TEST_F(AiTest, LoopingPatrolWaitsAtEachPoint) {
  BuildLevel();
  Enemy e = MakeEnemy({-10, 0, -10});
  e.vision->SetEnabled(false);
  e.movement->waitTime = 0.5f;
  // The first point is where the enemy stands, so the wait begins without a walk.
  e.movement->patrolPoints = {{-10, 0, -10}, {-10, 0, -7}};
  Frames(3);
  ASSERT_EQ(e.movement->state(), AiMovement::State::Waiting) << "already at the first point";
  // The two checks bracket the 0.5 second wait: still waiting 0.45 seconds on, and past it after
  // 0.1 more, which makes at least 0.55.
  engine.RunSeconds(0.45f, kFrame);
  EXPECT_EQ(e.movement->state(), AiMovement::State::Waiting);
  EXPECT_LT(e.agent->velocity().magnitude(), 1e-3f);
  engine.RunSeconds(0.1f, kFrame);
  EXPECT_EQ(e.movement->state(), AiMovement::State::Patrolling);
  EXPECT_EQ(e.movement->currentPoint(), 1);
}

TEST_F(AiTest, PointAppendedAfterStartIsWalked) {
  BuildLevel();
  Enemy e = MakeEnemy({-10, 0, -10});
  e.vision->SetEnabled(false);
  Frames(2);
  // With no points there is nothing to start on, so the walker idles until one is added.
  EXPECT_EQ(e.movement->state(), AiMovement::State::Idle);
  e.movement->patrolMode = PatrolMode::Loop;
  e.movement->AddPatrolPoint({-10, 0, -5});
  e.movement->waitTime = 0.02f;
  engine.RunSeconds(4.0f, kFrame);
  EXPECT_LT(Flat(e.object->transform().position(), {-10, 0, -5}), 0.35f);
}

TEST_F(AiTest, StopMovingStandsStillAtOnceWithoutAPath) {
  BuildLevel();
  Enemy e = MakeEnemy({-10, 0, -10});
  e.vision->SetEnabled(false);
  // The point is 20 units off, so after one second the walker is at speed and far from arriving.
  e.movement->patrolPoints = {{-10, 0, 10}};
  engine.RunSeconds(1.0f, kFrame);
  ASSERT_GT(e.agent->velocity().magnitude(), 1.0f);
  e.movement->StopMoving();
  Vector3 held = e.object->transform().position();
  // Read before another frame runs: the velocity and path must be cleared by StopMoving itself,
  // not by a later update.
  EXPECT_EQ(e.agent->velocity(), Vector3::zero());
  EXPECT_FALSE(e.agent->hasPath());
  Frames(20);
  EXPECT_LT(Flat(e.object->transform().position(), held), 1e-4f);
  EXPECT_EQ(e.movement->state(), AiMovement::State::Idle);
}

TEST_F(AiTest, PauseHoldsAndResumeWalksOnToTheSamePoint) {
  BuildLevel();
  Enemy e = MakeEnemy({-10, 0, -10});
  e.vision->SetEnabled(false);
  e.movement->patrolMode = PatrolMode::Once;
  e.movement->patrolPoints = {{-10, 0, -2}};
  engine.RunSeconds(1.0f, kFrame);
  e.movement->Pause();
  engine.RunSeconds(1.0f, kFrame);
  // Taken a second after Pause, which leaves the agent time to come to rest; the next second must
  // then show no drift.
  Vector3 held = e.object->transform().position();
  engine.RunSeconds(1.0f, kFrame);
  EXPECT_LT(Flat(e.object->transform().position(), held), 1e-4f);
  EXPECT_TRUE(e.movement->isPaused());
  e.movement->Resume();
  engine.RunSeconds(6.0f, kFrame);
  EXPECT_EQ(e.movement->state(), AiMovement::State::Finished);
  EXPECT_LT(Flat(e.object->transform().position(), {-10, 0, -2}), 0.35f);
}

TEST_F(AiTest, DisabledMovementHoldsTheAgentAndWalksOnWhenEnabled) {
  BuildLevel();
  Enemy e = MakeEnemy({-10, 0, -10});
  e.vision->SetEnabled(false);
  e.movement->patrolMode = PatrolMode::Once;
  e.movement->patrolPoints = {{-10, 0, -2}};
  engine.RunSeconds(1.0f, kFrame);
  e.movement->SetEnabled(false);
  engine.RunSeconds(1.0f, kFrame);
  // Disabling the component must also halt the agent, which is a separate component and stays
  // enabled.
  EXPECT_LT(e.agent->velocity().magnitude(), 1e-3f);
  e.movement->SetEnabled(true);
  engine.RunSeconds(6.0f, kFrame);
  EXPECT_EQ(e.movement->state(), AiMovement::State::Finished);
}

TEST_F(AiTest, UnreachablePatrolPointDoesNotStallTheRoute) {
  BuildLevel();
  Enemy e = MakeEnemy({-10, 0, -10});
  e.vision->SetEnabled(false);
  e.movement->patrolMode = PatrolMode::Once;
  e.movement->waitTime = 0.0f;
  // The floor ends at z = 15, so no path reaches z = 100. The route must pass over that point and
  // finish at the second one, 3 units from the start.
  e.movement->patrolPoints = {{-10, 0, 100}, {-7, 0, -10}};
  engine.RunSeconds(3.0f, kFrame);
  EXPECT_EQ(e.movement->state(), AiMovement::State::Finished);
}

TEST_F(AiTest, MovementWithoutAgentDoesNothing) {
  SceneObject& o = Make("Walker");
  AiMovement& m = o.AddComponent<AiMovement>();
  m.patrolPoints = {{1, 0, 1}};
  Frames(10);
  // These calls must tolerate a missing agent, leaving the object at the origin without logging an
  // error.
  m.StopMoving();
  m.Pause();
  m.Resume();
  EXPECT_EQ(Errors(), 0u);
  EXPECT_EQ(o.transform().position(), Vector3::zero());
}

}  // namespace
}  // namespace nox::test
