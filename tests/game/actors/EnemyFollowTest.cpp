/*
 * Checks how EnemyFollow drives a NavMeshAgent across a baked floor towards the player's creature.
 * The constructor bakes the floor and places the creature, then each test adds a follower and
 * steps frames. The error log serves as the probe: each lookup of the agent writes one line, so
 * the count and text of the lines tell when a lookup ran and what it found.
 */
#include <gtest/gtest.h>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"
#include "game/actors/EnemyFollow.h"
#include "support/Creature.h"

namespace nox::test {
namespace {

class EnemyFollowTest : public CreatureTest {
 protected:
  EnemyFollowTest() {
    NavMeshGeometry ground;
    ground.AddGround({0, 0, 0}, {30, 30});
    EXPECT_TRUE(NavigationSystem::Of(engine).Build(ground).ok());
    creature = MakeCreature();
    DesignValues::Set(*creature.pc, "maxTimeInAir", 100.0f);  // no death by the clock while it walks
    creature.object().transform().SetPosition({6, 0.4f, 6});
  }
  std::vector<std::string> ErrorsLogged() {
    std::vector<std::string> out;
    for (const LogEntry& e : engine.log().entries())
      if (e.level == LogLevel::Error) out.push_back(e.message);
    return out;
  }
  Creature creature;
};

TEST_F(EnemyFollowTest, FirstFrameFindsTheAgentAndLogsItThenItWalksToThePlayerAtItsOwnHeight) {
  SceneObject& follower = Make("Grunt");
  follower.transform().SetPosition({-6, 0, -6});
  auto& agent = follower.AddComponent<NavMeshAgent>();
  follower.AddComponent<EnemyFollow>();
  agent.SetStopped(true);
  Frame();
  EXPECT_EQ(ErrorsLogged(), std::vector<std::string>{"Test : Grunt (NavMeshAgent)"});
  EXPECT_TRUE(agent.isStopped()) << "the lookup frame moves nothing";

  Frame();
  EXPECT_FALSE(agent.isStopped());
  const float ownHeight = follower.transform().position().y;
  EXPECT_EQ(agent.destination().x, 6.0f);
  EXPECT_EQ(agent.destination().z, 6.0f);
  // The creature stands at height 0.4, so a destination copied whole from its position would fail
  // here.
  EXPECT_EQ(agent.destination().y, ownHeight);

  // The destination follows the player, and the agent gets there.
  creature.object().transform().SetPosition({6, 0.4f, -6});
  engine.RunSeconds(8.0f, kFrame);
  Vector3 at = follower.transform().position();
  EXPECT_LT(Vector3::Distance({at.x, 0, at.z}, {6, 0, -6}), 1.0f);
  EXPECT_EQ(ErrorsLogged().size(), 1u);
}

TEST_F(EnemyFollowTest, WithoutAnAgentItLogsTheBarePrefixEveryFrameAndMovesNothing) {
  SceneObject& follower = Make("Grunt");
  follower.transform().SetPosition({-6, 0, -6});
  follower.AddComponent<EnemyFollow>();
  Frames(3);
  // A lookup that finds nothing is repeated in the next frame, so three frames give three lines
  // with no name after the prefix.
  EXPECT_EQ(ErrorsLogged(), (std::vector<std::string>{"Test : ", "Test : ", "Test : "}));
  EXPECT_EQ(follower.transform().position(), Vector3(-6, 0, -6));
}

TEST_F(EnemyFollowTest, AnAgentDestroyedLaterIsLookedUpAgain) {
  SceneObject& follower = Make("Grunt");
  auto& agent = follower.AddComponent<NavMeshAgent>();
  follower.AddComponent<EnemyFollow>();
  Frames(2);
  engine.Destroy(agent);  // gone at the end of the next frame, which still walks
  Frames(3);
  // Of the five frames, the first looks the agent up, the second and third walk, and the last two
  // find it gone and search in vain: one named line and two bare ones.
  EXPECT_EQ(ErrorsLogged(), (std::vector<std::string>{"Test : Grunt (NavMeshAgent)", "Test : ", "Test : "}));
}

}  // namespace
}  // namespace nox::test
