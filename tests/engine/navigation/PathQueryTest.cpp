/*
 * Checks path queries between two points, made on the navigation system or through an agent. Each
 * query fills a caller-owned path with a status and corners, and its return value says whether
 * there is a path to use. The cases run from a complete path through a partial one to none at all,
 * including queries made before a mesh is built.
 */
#include <gtest/gtest.h>

#include "NavTestLevel.h"

namespace nox::test {
namespace {

// True when the segment from a to b passes through the wall's footprint.
bool CrossesWall(Vector3 a, Vector3 b) {
  // Samples 101 points, which on a 10 unit segment is one every 0.1. The strict comparisons let a
  // path run along the wall's edge.
  for (int i = 0; i <= 100; ++i) {
    Vector3 p = Vector3::Lerp(a, b, i / 100.0f);
    if (std::abs(p.x) < 1.0f && std::abs(p.z) < 5.0f) return true;
  }
  return false;
}

TEST_F(NavTest, PathGoesAroundTheWall) {
  BuildLevel();
  NavMeshPath path;
  ASSERT_TRUE(nav.CalculatePath({-5, 0, 0}, {5, 0, 0}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  // Start and end plus at least two turns, since the wall has thickness to get round.
  ASSERT_GE(path.corners.size(), 4u);
  EXPECT_NEAR(path.corners.front().x, -5.0f, 0.05f);
  EXPECT_NEAR(path.corners.back().x, 5.0f, 0.05f);
  for (size_t i = 1; i < path.corners.size(); ++i)
    EXPECT_FALSE(CrossesWall(path.corners[i - 1], path.corners[i])) << "segment " << i;
  // The inner corners round one end of the wall, erosion radius away from it.
  for (size_t i = 1; i + 1 < path.corners.size(); ++i) EXPECT_GT(std::abs(path.corners[i].z), 5.0f);
}

TEST_F(NavTest, UnreachablePointGivesPartialPath) {
  BuildLevel();
  NavMeshPath path;
  // A partial path still returns true, so callers that need to arrive must look at the status.
  ASSERT_TRUE(nav.CalculatePath({-5, 0, 0}, {30, 0, 0}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  // It ends at the floor's edge nearest the island.
  EXPECT_NEAR(path.corners.back().x, 9.6f, 0.4f);
}

TEST_F(NavTest, PointsOffTheMeshGiveNoPath) {
  BuildLevel();
  NavMeshPath path;
  // A leftover corner from earlier use, to show that a failed query empties the path.
  path.corners.push_back({1, 2, 3});
  EXPECT_FALSE(nav.CalculatePath({-5, 0, 0}, {0, 0, 100}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(path.corners.empty());
  // The start is over the floor but 50 above it, so height counts in finding the mesh.
  EXPECT_FALSE(nav.CalculatePath({-5, 50, 0}, {5, 0, 0}, path));
}

TEST_F(NavTest, AgentPathQueryDoesNotWalk) {
  BuildLevel();
  NavMeshAgent& agent = MakeAgent({-5, 0, 0});
  NavMeshPath path;
  ASSERT_TRUE(agent.CalculatePath({5, 0, 0}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  // Gives the agent time to set off, had the query given it a path to walk.
  Frames(30);
  EXPECT_FALSE(agent.hasPath());
  EXPECT_NEAR(agent.transform().position().x, -5.0f, 1e-3f);
}

TEST_F(NavTest, PathQueryWithoutMeshIsInvalid) {
  NavMeshPath path;
  EXPECT_FALSE(nav.CalculatePath({0, 0, 0}, {1, 0, 1}, path));
  // No level is built in this test, yet an agent can still be made and queried.
  NavMeshAgent& agent = MakeAgent({0, 0, 0});
  EXPECT_FALSE(agent.CalculatePath({1, 0, 1}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
}

}  // namespace
}  // namespace nox::test
