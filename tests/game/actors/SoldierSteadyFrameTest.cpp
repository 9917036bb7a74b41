#include <gtest/gtest.h>

#include "SoldierLevel.h"
#include "engine/ai/AiMovement.h"
#include "engine/ai/AiVision.h"
#include "game/combat/Weapon_Base.h"
#include "support/AllocationCounter.h"

namespace nox::test {
namespace {

TEST_F(SoldierLevelTest, SteadyFramesOfPatrollingAndChasingSoldiersAllocateNothing) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "allocations are not counted under the sanitizer";
#endif
  SceneObject& patrol = Soldier("templates/GunSoldier.json", {-10, 0, -10});
  patrol.GetComponent<AiMovement>()->patrolPoints = {{-10, 0, -10}, {-10, 0, 10}};
  SceneObject& chaser = Soldier("templates/RifleSoldier.json", {10, 0, -12});
  HealthController& runner = Fighter("Runner", 0, {10, 0.4f, -6});
  Fighter("Ally", 1, {12, 0.4f, -8});
  // Walking and chasing alone: weapons and their range volumes off. Trigger
  // pairs that come and go still make the physics' pair lists grow.
  for (SceneObject* s : {&patrol, &chaser}) {
    s->GetComponentInChildren<Weapon_Base>()->SetEnabled(false);
    for (int i = 0; i < s->transform().childCount(); ++i)
      if (SceneObject& child = s->transform().GetChild(i).sceneObject(); child.name == "Range") child.SetActive(false);
  }
  // Long enough for the patrol to leave its first point and the chaser to
  // reach the runner: every clip has played once and is bound.
  engine.RunSeconds(4.0f, kFrame);
  ASSERT_EQ(chaser.GetComponent<AiVision>()->state(), AiState::Chase);
  ASSERT_EQ(patrol.GetComponent<AiMovement>()->state(), AiMovement::State::Patrolling);

  // The runner keeps ahead, so the chase and the patrol both go on.
  AllocationCounter::counting = true;
  for (int f = 0; f < 60; ++f) {
    runner.transform().SetPosition({10, 0.4f, -4.0f + 0.05f * static_cast<float>(f)});
    Frame();
  }
  AllocationCounter::counting = false;
  EXPECT_EQ(chaser.GetComponent<AiVision>()->state(), AiState::Chase);
  EXPECT_EQ(AllocationCounter::allocations, 0);
}

}  // namespace
}  // namespace nox::test
