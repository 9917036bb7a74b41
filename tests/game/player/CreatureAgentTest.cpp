#include <memory>

#include "engine/core/MissingReferenceError.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "support/Creature.h"

namespace nox::test {
namespace {

float Horizontal(Vector3 a, Vector3 b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

// The creature as a dynamic body (no gravity) with a navigation agent on a
// 20 x 20 floor, standing half a unit above it at x = -5, facing +z.
class CreatureAgentTest : public CreatureTest {
 protected:
  void SetUp() override {
    engine.AddSystem(std::make_unique<PhysicsWorld>(engine)).SetGravity(Vector3::zero());
    NavMeshGeometry g;
    g.AddGround({0, 0, 0}, {20, 20});
    ASSERT_TRUE(NavigationSystem::Of(engine).Build(g).ok());
    c = MakeCreature();
    c.pc->speedWalk = 1.0f;
    DesignValues::Set(*c.pc, "maxTimeInAir", 100.0f);
    c.object().AddComponent<SphereCollider>().SetRadius(0.3f);
    agent = &c.object().AddComponent<NavMeshAgent>();
    agent->baseOffset = 0.5f;
    // Placed after the agent joined the mesh: a level's assets set the
    // agent's design values before it joins.
    c.object().transform().SetPosition({-5, 0.5f, 0});
    DesignValues::SetRef(*c.pc, "agent", agent);
    Steps(1);
  }
  // Frames that each hold exactly one physics step.
  void Steps(int n) { Frames(n, 0.02f); }
  Transform& T() { return c.object().transform(); }

  Creature c;
  NavMeshAgent* agent = nullptr;
};

TEST_F(CreatureAgentTest, TapFollowsTheAgentAndStillStepsForwardThroughTheBodyAlone) {
  EXPECT_FALSE(agent->updatePosition);
  EXPECT_FALSE(agent->updateRotation);
  c.pc->SetPoint({5, 0, 0});
  EXPECT_TRUE(c.pc->active_joystick);
  float nearest = 1e9f;
  for (int i = 0; i < 250; ++i) {
    Steps(1);
    nearest = std::min(nearest, Horizontal(T().position(), {5, 0, 0}));
    // The agent plans from the body's position; the body holds the transform.
    ASSERT_LT(Horizontal(agent->nextPosition(), T().position()), 0.2f) << "step " << i;
    ASSERT_NEAR(T().position().y, 0.5f, 1e-4f);
  }
  EXPECT_LT(nearest, 0.3f);
  EXPECT_NEAR(T().forward().x, 1.0f, 0.02f) << "turned toward its path";
  // Arrived, the tap is over: the creature stands, and does not circle the point.
  EXPECT_FALSE(c.pc->tapping());
  EXPECT_FALSE(c.pc->active_joystick);
  EXPECT_FALSE(agent->hasPath());
  const Vector3 at = T().position();
  Steps(100);
  EXPECT_LT(Horizontal(T().position(), at), 0.05f);
}

TEST_F(CreatureAgentTest, ADragThatBeginsTakesOverFromTheTap) {
  c.pc->SetPoint({5, 0, 0});
  Steps(30);
  ASSERT_TRUE(c.pc->tapping());
  // The joystick's drag began: the tap's destination is given up and the
  // creature walks along the heading the drag gives it, without the agent's pull.
  c.pc->EndTap();
  c.pc->active_joystick = true;
  c.pc->targetForward = {0, 0, 1};
  c.pc->Movement();
  EXPECT_FALSE(agent->hasPath());
  const Vector3 from = T().position();
  Steps(50);
  EXPECT_NEAR(T().position().z - from.z, 1.0f, 0.05f);
  EXPECT_NEAR(T().position().x, from.x, 0.05f);
  EXPECT_NEAR(T().forward().z, 1.0f, 1e-3f);
  // Its lift stops it, as any drag's does.
  c.pc->active_joystick = false;
  const Vector3 stood = T().position();
  Steps(20);
  EXPECT_LT(Horizontal(T().position(), stood), 0.02f);
}

TEST_F(CreatureAgentTest, ATapTheAgentCannotWalkEndsAtOnce) {
  c.pc->SetPoint({500, 0, 500});  // no mesh near it: the agent refuses it
  Steps(2);
  EXPECT_FALSE(c.pc->tapping());
  EXPECT_FALSE(c.pc->active_joystick);
}

TEST_F(CreatureAgentTest, WithoutTheJoystickFlagOnlyTheAgentMovesIt) {
  c.pc->SetPoint({-5, 0, 5});
  c.pc->active_joystick = false;
  Steps(200);
  EXPECT_LT(Horizontal(T().position(), {-5, 0, 5}), 0.3f);
  Vector3 p = T().position();
  Steps(50);
  EXPECT_LT(Horizontal(T().position(), p), 0.05f);
}

TEST_F(CreatureAgentTest, DeadCreatureNoLongerFollowsItsAgent) {
  c.pc->SetPoint({5, 0, 0});
  Steps(20);
  ASSERT_GT(agent->velocity().magnitude(), 0.5f);
  c.health->TakeDamage(100.0f, {});
  Vector3 p = T().position();
  Steps(20);
  EXPECT_LT(Horizontal(T().position(), p), 0.02f);
}

TEST_F(CreatureAgentTest, EventListsSetTheDestinationWithAPoint) {
  EXPECT_TRUE(c.pc->Call("SetPoint", CallArg{Vector3(3, 0, 4)}));
  EXPECT_EQ(agent->destination(), Vector3(3, 0, 4));
  EXPECT_TRUE(c.pc->active_joystick);
  c.pc->active_joystick = false;
  EXPECT_TRUE(c.pc->Call("SetPoint", CallArg{std::string("x")}));
  EXPECT_FALSE(c.pc->active_joystick);
  EXPECT_TRUE(engine.log().Contains(LogLevel::Error, "PlayerController.SetPoint on 'Creature' needs a point"));
}

TEST_F(CreatureAgentTest, CreatureWithoutAnAgentDoesNotStartWalking) {
  DesignValues::SetRef(*c.pc, "agent", nullptr);
  EXPECT_THROW(c.pc->SetPoint({5, 0, 0}), MissingReferenceError);
  EXPECT_FALSE(c.pc->active_joystick);
}

}  // namespace
}  // namespace nox::test
