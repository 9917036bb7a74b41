/*
 * Walks agents over a small test level and checks where they stand after simulated time and what
 * they report about path, velocity and destination. Most tests build the mesh, make an agent, give
 * it a destination, advance the engine and then compare positions. Others change that order by
 * building the mesh late or a second time, to show that agents join it and keep their goals. The
 * last ones cover the crowd's size limit, its warnings and the registration of the component.
 */
#include <gtest/gtest.h>

#include "NavTestLevel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/navigation/NavigationComponents.h"

namespace nox::test {
namespace {

// Setting y to 0 in both points leaves height out: (5, 0.1, 0) and (5, 0, 0) are 0 apart. The mesh
// surface need not lie exactly at the height of the goal.
float Horizontal(Vector3 a, Vector3 b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

TEST_F(NavTest, AgentWalksAroundTheWallToItsDestination) {
  BuildLevel();
  NavMeshAgent& agent = MakeAgent({-5, 0, 0});
  ASSERT_TRUE(agent.isOnNavMesh());
  ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
  float widest = 0.0f;
  // Ends on arrival, or after 600 frames at the latest. A remaining distance of 0 counts only
  // together with a path, so an agent still without one is not taken for arrived.
  for (int i = 0; i < 600 && !(agent.hasPath() && agent.remainingDistance() == 0.0f); ++i) {
    Frame();
    Vector3 p = agent.transform().position();
    EXPECT_FALSE(std::abs(p.x) < 1.0f && std::abs(p.z) < 5.0f) << "inside the wall at " << p;
    EXPECT_LE(agent.velocity().magnitude(), agent.speed + 1e-3f);
    // The straight way along z = 0 would leave this near 0 and lead through the wall. Passing one
    // of the wall's ends at z = -5 or 5 must bring it above 5.
    widest = std::max(widest, std::abs(p.z));
  }
  EXPECT_LT(Horizontal(agent.transform().position(), {5, 0, 0}), 0.1f);
  EXPECT_GT(widest, 5.0f) << "went around an end of the wall";
  EXPECT_EQ(agent.destination(), Vector3(5, 0, 0));
}

TEST_F(NavTest, AgentStopsWithinStoppingDistanceAndFacesItsHeading) {
  BuildLevel();
  NavMeshAgent& agent = MakeAgent({-8, 0, -8});
  agent.stoppingDistance = 2.0f;
  agent.angularSpeed = 720.0f;
  agent.SetDestination({-8, 0, 0});
  engine.RunSeconds(5.0f, kFrame);
  float d = Horizontal(agent.transform().position(), {-8, 0, 0});
  // The goal is 8 units from the start, so the agent should rest about 2 units short of it, near z
  // = -2. The lower bound below shows that it did not walk on to the goal.
  EXPECT_LE(d, 2.05f);
  EXPECT_GT(d, 1.5f);
  EXPECT_LT(agent.velocity().magnitude(), 0.01f);
  EXPECT_TRUE(agent.hasPath());
  // The way leads from z = -8 towards 0, so facing the heading means a forward vector close to +z.
  EXPECT_NEAR(agent.transform().forward().z, 1.0f, 0.02f);
}

TEST_F(NavTest, WarpPlacesWithoutWalking) {
  BuildLevel();
  NavMeshAgent& agent = MakeAgent({-5, 0, 0});
  agent.SetDestination({-5, 0, 8});
  Frames(20);
  // The agent has to be moving here, or the zero velocity after the warp would prove nothing.
  ASSERT_GT(agent.velocity().magnitude(), 1.0f);
  // Without a path the agent has no reason to leave the new point during the 30 frames below.
  agent.ResetPath();
  ASSERT_TRUE(agent.Warp({6, 0, 6}));
  // The mesh surface lies up to one cell height above the floor.
  EXPECT_LT(Horizontal(agent.transform().position(), {6, 0, 6}), 1e-4f);
  EXPECT_NEAR(agent.transform().position().y, 0.0f, 0.11f);
  EXPECT_EQ(agent.velocity(), Vector3::zero());
  Frames(30);
  EXPECT_LT(Horizontal(agent.transform().position(), {6, 0, 6}), 1e-3f);
  // A refused warp must leave the agent where it stood, which the next check confirms.
  EXPECT_FALSE(agent.Warp({0, 0, 100})) << "no mesh there";
  EXPECT_LT(Horizontal(agent.transform().position(), {6, 0, 6}), 1e-3f);
}

TEST_F(NavTest, WarpKeepsTheDestinationAndWalksOnFromTheNewPoint) {
  BuildLevel();
  NavMeshAgent& agent = MakeAgent({-5, 0, 0});
  agent.SetDestination({-8, 0, 8});
  Frames(5);
  // No destination is set after the warp: the agent has to walk the 4 units from here to the old
  // goal by itself.
  agent.Warp({-8, 0, 4});
  engine.RunSeconds(3.0f, kFrame);
  EXPECT_LT(Horizontal(agent.transform().position(), {-8, 0, 8}), 0.1f);
}

TEST_F(NavTest, StopBrakesAndKeepsTheDestinationForTheResume) {
  BuildLevel();
  NavMeshAgent& agent = MakeAgent({-8, 0, -8});
  agent.SetDestination({-8, 0, 8});
  engine.RunSeconds(1.0f, kFrame);
  // Stopping is not instant: the agent gets a second to brake before its position is recorded and
  // must then hold still.
  agent.SetStopped(true);
  engine.RunSeconds(1.0f, kFrame);
  EXPECT_LT(agent.velocity().magnitude(), 1e-3f);
  Vector3 held = agent.transform().position();
  Frames(30);
  EXPECT_EQ(agent.transform().position(), held);
  EXPECT_TRUE(agent.isStopped());
  EXPECT_EQ(agent.destination(), Vector3(-8, 0, 8));

  // The goal is not set again. It is 16 units from the start, and at 3.5 units per second the 6
  // seconds are enough for what is left.
  agent.SetStopped(false);
  engine.RunSeconds(6.0f, kFrame);
  EXPECT_LT(Horizontal(agent.transform().position(), {-8, 0, 8}), 0.1f);
}

TEST_F(NavTest, StoppedAgentWithZeroedVelocityStandsAtOnce) {
  BuildLevel();
  NavMeshAgent& agent = MakeAgent({-8, 0, -8});
  agent.SetDestination({-8, 0, 8});
  engine.RunSeconds(1.0f, kFrame);
  agent.SetStopped(true);
  agent.ResetPath();
  // Zeroing the velocity takes away the braking way, so the position is recorded at once, with no
  // frame in between for slowing down.
  agent.SetVelocity(Vector3::zero());
  Vector3 held = agent.transform().position();
  Frames(10);
  EXPECT_LT(Horizontal(agent.transform().position(), held), 1e-4f);
  EXPECT_FALSE(agent.hasPath());
}

TEST_F(NavTest, PartialDestinationEndsAtTheNearestReachablePoint) {
  BuildLevel();
  NavMeshAgent& agent = MakeAgent({5, 0, 0});
  NavMeshPath path;
  // The goal lies on an island that the agent's floor does not connect to, so both calls succeed
  // with a path that ends early. The last corner of this one tells where the walk should end.
  ASSERT_TRUE(agent.CalculatePath({30, 0, 0}, path));
  ASSERT_TRUE(agent.SetDestination({30, 0, 0}));
  engine.RunSeconds(4.0f, kFrame);
  EXPECT_TRUE(agent.isPathPartial());
  // Avoidance keeps it about a radius short of the mesh edge.
  EXPECT_LT(Horizontal(agent.transform().position(), path.corners.back()), agent.radius + 0.1f);
  // The distance is measured along the partial path, so it is 0 although the requested goal is
  // still far away.
  EXPECT_EQ(agent.remainingDistance(), 0.0f);
}

TEST_F(NavTest, ATargetOffTheMeshIsRefusedAndTheOldOneStays) {
  BuildLevel();
  NavMeshAgent& agent = MakeAgent({5, 0, 0});
  ASSERT_TRUE(agent.SetDestination({-8, 0, 8}));
  Frames(2);
  // One point is far off to the side and the other 80 units above the floor, so distance is tested
  // both across and upwards.
  for (Vector3 off : {Vector3(400, 0, 400), Vector3(0, 80, 0)}) {
    EXPECT_FALSE(agent.SetDestination(off));
    EXPECT_EQ(agent.destination(), Vector3(-8, 0, 8));
  }
  engine.RunSeconds(8.0f, kFrame);
  EXPECT_LT(Horizontal(agent.transform().position(), {-8, 0, 8}), 0.5f);
}

// An agent remembers what the mesh gave for its last destination; a new
// mesh must answer afresh, whether the point left the mesh or came onto it.
TEST_F(NavTest, ADestinationIsLookedUpAgainOnANewMesh) {
  NavMeshGeometry withIsland = Level();
  NavMeshGeometry withoutIsland;
  // This ground reaches from -10 to 10, which leaves the island point at x = 30 well outside it.
  withoutIsland.AddGround({0, 0, 0}, {20, 20});
  const Vector3 onIsland(30, 0, 0);
  struct Case {
    const char* what;
    const NavMeshGeometry* first;
    const NavMeshGeometry* second;
    bool onFirst, onSecond;
  };
  const Case cases[] = {
      {"the island goes", &withIsland, &withoutIsland, true, false},
      {"the island comes", &withoutIsland, &withIsland, false, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(nav.Build(*c.first).ok()) << c.what;
    NavMeshAgent& agent = MakeAgent({-5, 0, 0});
    ASSERT_TRUE(agent.isOnNavMesh()) << c.what;
    EXPECT_EQ(agent.SetDestination(onIsland), c.onFirst) << c.what;
    // The same point again may be answered from memory, and that answer must agree with the first.
    EXPECT_EQ(agent.SetDestination(onIsland), c.onFirst) << c.what << ", asked again";
    // No frame runs between this build and the next question, so an answer remembered from the old
    // mesh must already be void.
    ASSERT_TRUE(nav.Build(*c.second).ok()) << c.what;
    EXPECT_EQ(agent.SetDestination(onIsland), c.onSecond) << c.what << ", on the new mesh";
    // Takes this agent out before the next case places its own at the same spot.
    agent.sceneObject().SetActive(false);
  }
}

TEST_F(NavTest, MovingTheTransformFromOutsideIsAWarp) {
  BuildLevel();
  NavMeshAgent& agent = MakeAgent({-5, 0, 0});
  Frame();
  // Written straight to the transform, past the agent. The agent must take over the new place, so
  // its own position is compared as well as the transform's.
  agent.transform().SetPosition({7, 0, -7});
  Frames(3);
  EXPECT_LT(Horizontal(agent.transform().position(), {7, 0, -7}), 1e-3f);
  EXPECT_LT(Horizontal(agent.nextPosition(), {7, 0, -7}), 1e-3f);
}

TEST_F(NavTest, ManyAgentsGetPathsOverSeveralFrames) {
  BuildLevel();
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 24; ++i) {
    // Six columns and four rows, 1.5 units apart: i = 7 is column 1, row 1, at (-7, -7).
    agents.push_back(&MakeAgent({-8.5f + (i % 6) * 1.5f, 0, -8.5f + (i / 6) * 1.5f}));
    agents.back()->avoidance = AvoidanceQuality::Low;
  }
  for (NavMeshAgent* a : agents) {
    a->SetDestination({6, 0, 6});
    // No frame has run since the request, so the path must still be pending.
    EXPECT_TRUE(a->pathPending());
  }
  std::vector<Vector3> start;
  for (NavMeshAgent* a : agents) start.push_back(a->transform().position());
  engine.RunSeconds(3.0f, kFrame);
  for (size_t i = 0; i < agents.size(); ++i) {
    EXPECT_FALSE(agents[i]->pathPending());
    EXPECT_TRUE(agents[i]->hasPath());
    // All share one goal and get in each other's way, so the test asks only that each has set off,
    // not that it arrived.
    EXPECT_GT(Horizontal(agents[i]->transform().position(), start[i]), 0.3f) << "agent " << i << " got going";
  }
}

TEST_F(NavTest, AgentsPlacedBeforeTheMeshExistsJoinWhenItIsBuilt) {
  NavMeshAgent& agent = MakeAgent({-5, 0, 0});
  EXPECT_FALSE(agent.isOnNavMesh());
  // The call fails for want of a mesh, yet the point is kept: once the mesh is built, the agent
  // walks there without being asked again.
  EXPECT_FALSE(agent.SetDestination({-5, 0, 5}));
  BuildLevel();
  EXPECT_TRUE(agent.isOnNavMesh());
  engine.RunSeconds(3.0f, kFrame);
  EXPECT_LT(Horizontal(agent.transform().position(), {-5, 0, 5}), 0.1f);
}

TEST_F(NavTest, RebuildingTheMeshKeepsAgentsWalking) {
  BuildLevel();
  NavMeshAgent& agent = MakeAgent({-8, 0, -8});
  agent.SetDestination({-8, 0, 8});
  engine.RunSeconds(1.0f, kFrame);
  Vector3 before = agent.transform().position();
  // Replaces the mesh in mid-walk. The agent must be back on it at once, in the same place, and
  // reach the goal without a new request.
  BuildLevel();
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_LT(Horizontal(agent.transform().position(), before), 0.01f);
  engine.RunSeconds(6.0f, kFrame);
  EXPECT_LT(Horizontal(agent.transform().position(), {-8, 0, 8}), 0.1f);
}

TEST_F(NavTest, DisabledOrDestroyedAgentsLeaveTheCrowd) {
  BuildLevel();
  NavMeshAgent& a = MakeAgent({-5, 0, 0}, "A");
  NavMeshAgent& b = MakeAgent({-5, 0, 3}, "B");
  b.SetDestination({-5, 0, 8});
  EXPECT_EQ(nav.agentCount(), 2);
  a.SetEnabled(false);
  EXPECT_EQ(nav.agentCount(), 1);
  EXPECT_FALSE(a.isOnNavMesh());
  // Disabling lowers the count at once, while for a destroyed object it is read after a frame has
  // run.
  engine.Destroy(b.sceneObject());
  Frame();
  EXPECT_EQ(nav.agentCount(), 0);
  a.SetEnabled(true);
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_FALSE(a.hasPath());
  Frames(5);
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(NavTest, DesignValueChangesReachTheCrowd) {
  BuildLevel();
  NavMeshAgent& agent = MakeAgent({-8, 0, -8});
  agent.SetDestination({-8, 0, 8});
  engine.RunSeconds(1.0f, kFrame);
  EXPECT_NEAR(agent.velocity().magnitude(), 3.5f, 0.1f);
  // A plain field with no setter, so the crowd has to pick up the new value while the agent walks.
  // At most 7 of the 16 units are covered in the two seconds, so arrival cannot be what slows it.
  agent.speed = 1.0f;
  engine.RunSeconds(1.0f, kFrame);
  EXPECT_NEAR(agent.velocity().magnitude(), 1.0f, 0.05f);
}

TEST_F(NavTest, FullCrowdWarnsAndLeavesTheAgentStanding) {
  NavMeshBuildSettings s;
  s.maxAgents = 2;
  ASSERT_TRUE(nav.Build(Level(), s).ok());
  MakeAgent({-8, 0, 0});
  MakeAgent({-6, 0, 0});
  // One more than the limit of 2. The refusal and its warning come as the agent is made, before
  // any frame runs.
  NavMeshAgent& third = MakeAgent({-4, 0, 0}, "Third");
  EXPECT_FALSE(third.isOnNavMesh());
  EXPECT_TRUE(engine.log().Contains(LogLevel::Warning, "the crowd is full (2 agents); 'Third' does not walk"));
}

// The crowd starts with room for a few and grows as agents come, up to the
// limit; agents already walking keep their destinations across the move.
TEST_F(NavTest, CrowdGrowsAsAgentsComeAndWalkersKeepTheirWay) {
  NavMeshBuildSettings s;
  s.maxAgents = 100;
  ASSERT_TRUE(nav.Build(Level(), s).ok());
  const int first = nav.crowdCapacity();
  // The walker and 69 more make 70 agents. If the crowd had room for them from the start, it would
  // not grow and the test would show nothing.
  ASSERT_LT(first, 70);
  NavMeshAgent& walker = MakeAgent({-8, 0, -8}, "Walker");
  ASSERT_TRUE(walker.SetDestination({-8, 0, 8}));
  Frames(10);
  std::vector<NavMeshAgent*> crowd;
  for (int i = 0; i < 69; ++i)
    crowd.push_back(&MakeAgent({-6.0f + 1.3f * static_cast<float>(i % 10), 0, -6.0f + 1.7f * static_cast<float>(i / 10)}));
  // One doubling, cut off at the limit: a first capacity of 40 would give 80, and one of 60 would
  // give 100 rather than 120.
  EXPECT_EQ(nav.crowdCapacity(), std::min(2 * first, 100));
  for (NavMeshAgent* a : crowd) EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_FALSE(engine.log().Contains(LogLevel::Warning, "the crowd is full"));
  engine.RunSeconds(8.0f, kFrame);
  EXPECT_NEAR((walker.transform().position() - Vector3(-8, 0, 8)).magnitude(), 0.0f, 0.6f);
  // These bring the total to 110, ten more than the limit, so the capacity stops at 100 and the
  // warning appears.
  for (int i = 0; i < 40; ++i) MakeAgent({6.5f, 0, -7.5f + 0.37f * static_cast<float>(i)});
  EXPECT_EQ(nav.crowdCapacity(), 100);
  EXPECT_TRUE(engine.log().Contains(LogLevel::Warning, "the crowd is full (100 agents)"));
}

TEST_F(NavTest, AgentFarFromTheMeshWarns) {
  BuildLevel();
  NavMeshAgent& agent = MakeAgent({0, 0, 100}, "Lost");
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_TRUE(engine.log().Contains(LogLevel::Warning, "'Lost' is too far from the navigation mesh"));
}

TEST_F(NavTest, TextFormAndRegistration) {
  NavMeshAgent& agent = MakeAgent({0, 0, 0}, "Enemy");
  EXPECT_EQ(agent.ToString(), "Enemy (NavMeshAgent)");
  ComponentRegistry registry;
  RegisterNavigationComponents(registry);
  auto made = registry.Create("NavMeshAgent");
  ASSERT_TRUE(made);
  // The registry makes components by name, so the cast shows that the name leads to the right
  // type.
  EXPECT_NE(dynamic_cast<NavMeshAgent*>(made.get()), nullptr);
}

}  // namespace
}  // namespace nox::test
