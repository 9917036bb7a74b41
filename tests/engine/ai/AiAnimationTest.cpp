/*
 * Checks that walking and vision states reach an animator's parameters, and that the AI components
 * can be created by name. The fixture builds a controller in code, so no asset is loaded. The main
 * test then takes one enemy through walking, standing, alert and chase, reading the parameters
 * after frames have run.
 */
#include <gtest/gtest.h>

#include "AiTestLevel.h"
#include "engine/ai/AiAnimation.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ai/AiComponents.h"

namespace nox::test {
namespace {

class AiAnimationTest : public AiTest {
 protected:
  Animator& AddAnimator(SceneObject& o) {
    auto controller = std::make_shared<AnimatorController>();
    // The tests leave "movement" to the component's own default name; the other three are assigned
    // by hand below.
    controller->parameters = {{"movement", AnimatorParameterType::Bool, 0},
                              {"walk_speed", AnimatorParameterType::Float, 0},
                              {"alerted", AnimatorParameterType::Bool, 0},
                              {"chasing", AnimatorParameterType::Bool, 0}};
    controller->states = {{"Idle", {}, 1.0f}};
    Animator& a = o.AddComponent<Animator>();
    a.SetRuntimeAnimatorController(AssetRef<AnimatorController>(controller));
    return a;
  }
};

TEST_F(AiAnimationTest, DrivesParametersFromWalkingAndVision) {
  BuildLevel();
  Enemy e = MakeEnemy({-10, 0, -10});
  e.movement->patrolPoints = {{-10, 0, -4}};
  e.movement->patrolMode = PatrolMode::Once;
  // The animator sits on a child, so it has to be searched for below the enemy.
  SceneObject& body = Make("Body", &e.object->transform());
  Animator& animator = AddAnimator(body);
  AiAnimation& anim = e.object->AddComponent<AiAnimation>();
  anim.speedParameter = "walk_speed";
  anim.alertParameter = "alerted";
  anim.chaseParameter = "chasing";

  engine.RunSeconds(1.0f, kFrame);
  EXPECT_TRUE(animator.GetBool("movement")) << "found the animator below its object";
  EXPECT_NEAR(animator.GetFloat("walk_speed"), e.agent->velocity().magnitude(), 0.5f);
  EXPECT_FALSE(animator.GetBool("alerted"));

  // Five seconds in, the 6 unit walk is over, and with Once the enemy stays standing at its last
  // point.
  engine.RunSeconds(4.0f, kFrame);
  EXPECT_FALSE(animator.GetBool("movement"));
  e.vision->Alert({-12, 0, -4});
  // The parameters follow the vision's state on the next frame, not within Alert itself.
  Frame();
  EXPECT_TRUE(animator.GetBool("alerted"));
  EXPECT_FALSE(animator.GetBool("chasing"));
  // Placed 3 units along the current facing, so the target is in view whichever way the enemy has
  // turned by now. The chase that follows must also clear the alert flag.
  MakeTarget(e.object->transform().position() + e.object->transform().forward() * 3.0f);
  engine.RunSeconds(0.5f, kFrame);
  EXPECT_FALSE(animator.GetBool("alerted"));
  EXPECT_TRUE(animator.GetBool("chasing"));
  EXPECT_EQ(engine.log().Count(LogLevel::Warning), 0u) << "empty parameter names are never written";
}

TEST_F(AiAnimationTest, WithoutAnimatorOrAgentItDoesNothing) {
  SceneObject& o = Make("Bare");
  o.AddComponent<AiAnimation>();
  Frames(5);
  EXPECT_EQ(Errors(), 0u);
}

TEST(AiComponentsTest, RegistersEveryComponentByName) {
  // A fresh registry holds no names but those the call below adds.
  ComponentRegistry registry;
  RegisterAiComponents(registry);
  for (const char* name : {"AiMovement", "AiVision", "AiAnimation", "NoiseSource"})
    EXPECT_NE(registry.Create(name), nullptr) << name;
}

}  // namespace
}  // namespace nox::test
