/*
 * Checks an agent whose object is moved by other code. The loop of each frame is to run the frame,
 * read the velocity the agent wants, move the object by it and report the new position back with
 * SetNextPosition. The tests cover a whole walk done this way, the difference between a small move
 * along the surface and a jump, and an agent that is not on the mesh.
 */
#include <gtest/gtest.h>

#include "NavTestLevel.h"

namespace nox::test {
namespace {

float Horizontal(Vector3 a, Vector3 b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

// An agent that leaves its object to something else: the test moves the
// object and hands its position to the agent each frame, as a body would.
class NextPositionTest : public NavTest {
 protected:
  NavMeshAgent& Follower(Vector3 at) {
    BuildLevel();
    NavMeshAgent& a = MakeAgent(at);
    a.updatePosition = false;
    a.updateRotation = false;
    return a;
  }
};

TEST_F(NextPositionTest, ObjectMovedByOthersWalksThePathWithoutTheAgentWritingIt) {
  NavMeshAgent& agent = Follower({-5, 0, 0});
  ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
  Transform& t = agent.transform();
  // The loop ends on arrival or after 900 frames; the distance check after it tells the two apart.
  for (int i = 0; i < 900 && Horizontal(t.position(), {5, 0, 0}) > 0.2f; ++i) {
    Vector3 before = t.position();
    Frame();
    // Compared before the test moves the object itself, so a change here can only have come from
    // running the frame.
    ASSERT_EQ(t.position(), before) << "the agent wrote its object at frame " << i;
    Vector3 v = agent.velocity();
    t.SetPosition(before + Vector3(v.x, 0, v.z) * kFrame);
    agent.SetNextPosition(t.position());
    EXPECT_LT(Horizontal(agent.nextPosition(), t.position()), 1e-3f);
    EXPECT_FALSE(std::abs(t.position().x) < 1.0f && std::abs(t.position().z) < 5.0f) << "inside the wall";
  }
  EXPECT_LT(Horizontal(t.position(), {5, 0, 0}), 0.2f);
  EXPECT_EQ(t.rotation(), Quaternion::identity());
}

TEST_F(NextPositionTest, MovesAlongTheSurfaceKeepTheVelocityAndOthersWarp) {
  NavMeshAgent& agent = Follower({-5, 0, -8});
  agent.SetDestination({-5, 0, 8});
  Frames(30);
  Vector3 v = agent.velocity();
  // Without real speed at this point, the unchanged velocity checked below would prove nothing.
  ASSERT_GT(v.magnitude(), 1.0f);
  agent.SetNextPosition(agent.nextPosition() + Vector3(0.1f, 0, 0));
  EXPECT_EQ(agent.velocity(), v);
  EXPECT_TRUE(agent.hasPath());

  // The island is not reached along the surface.
  agent.SetNextPosition({30, 0, 1});
  // The 4 x 4 island spans x 28 to 32 and z -2 to 2, so the point is taken as given. The jump
  // drops the velocity but keeps the destination.
  EXPECT_LT(Horizontal(agent.nextPosition(), {30, 0, 1}), 1e-4f);
  EXPECT_EQ(agent.velocity(), Vector3::zero());
  EXPECT_EQ(agent.destination(), Vector3(-5, 0, 8));
}

TEST_F(NextPositionTest, AgentOffTheMeshIgnoresIt) {
  // The mesh exists, but the floor ends at z = 10, far short of z = 100.
  NavMeshAgent& agent = Follower({0, 0, 100});
  ASSERT_FALSE(agent.isOnNavMesh());
  agent.SetNextPosition({1, 0, 1});
  EXPECT_EQ(agent.transform().position(), Vector3(0, 0, 100));
}

}  // namespace
}  // namespace nox::test
