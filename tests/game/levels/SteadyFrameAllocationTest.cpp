#include <cstdlib>
#include <filesystem>
#include <new>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scenes/SceneManager.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/PointerEventData.h"
#include "game/actors/EnemyController.h"
#include "game/combat/GrenadeWeapon.h"
#include "game/input/JoystickController.h"
#include "game/player/PlayerController.h"
#include "support/AllocationCounter.h"
#include "support/ArenaTest.h"
#include "support/Files.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

// The level's soldiers fire at the creature, and every shot copies a bolt;
// these tests measure the creature alone, so the soldiers are switched off.
void WithoutSoldiers(Engine& engine) {
  for (EnemyController* soldier : engine.FindObjectsOfType<EnemyController>()) soldier->sceneObject().SetActive(false);
}

TEST_F(GameTest, SteadyFramesOfTheFirstLevelWhileSteeringAllocateNothing) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "allocations are not counted under the sanitizer";
#endif
  ScratchDir data("steady");
  RuntimeOptions options;
  options.dataDirectory = data.path();
  InstallEngineRuntime(engine, options);
  ASSERT_TRUE(SceneManager::Of(engine).LoadScene("Level 1"));
  WithoutSoldiers(engine);
  auto* joystick = engine.FindObjectOfType<JoystickController>();
  ASSERT_NE(joystick, nullptr);
  Vector3 k = joystick->transform().position();
  // The joystick's handlers are driven directly: the UI system's own routing
  // of a held pointer is not what this test measures.
  PointerEventData event;
  auto steer = [&](int frames) {
    for (int f = 0; f < frames; ++f) {
      engine.input().MovePointer({k.x + 40.0f + static_cast<float>(f % 7), k.y + 30.0f});
      joystick->OnDrag(event);
      Frame();
    }
  };
  Frame();
  joystick->OnBeginDrag(event);
  steer(60);
  ASSERT_TRUE(engine.FindObjectOfType<PlayerController>()->active_joystick);

  AllocationCounter::counting = true;
  steer(60);
  AllocationCounter::counting = false;
  EXPECT_EQ(AllocationCounter::allocations, 0);
}

TEST_F(GameTest, SteadyFramesOfACreatureWalkingToATapAllocateNothing) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "allocations are not counted under the sanitizer";
#endif
  ScratchDir data("steady-tap");
  RuntimeOptions options;
  options.dataDirectory = data.path();
  InstallEngineRuntime(engine, options);
  ASSERT_TRUE(SceneManager::Of(engine).LoadScene("Level 1"));
  WithoutSoldiers(engine);
  // The aim volume's pairs change all along the one walk, and the physics'
  // pair lists grow (allocate) the first time they hold more pairs.
  SceneObject* aim = engine.FindObject("Aim");
  ASSERT_NE(aim, nullptr);
  aim->SetActive(false);
  Frame();
  auto* creature = engine.FindObjectOfType<PlayerController>();
  ASSERT_NE(creature, nullptr);
  // The shipped creature steers a tap with its own agent.
  ASSERT_NE(creature->GetComponent<NavMeshAgent>(), nullptr);
  NavMeshAgent& agent = *creature->GetComponent<NavMeshAgent>();
  creature->SetPoint({8, 0, 8});
  Frames(30);
  ASSERT_GT(agent.velocity().magnitude(), 0.5f);

  AllocationCounter::allocations = 0;
  AllocationCounter::counting = true;
  Frames(60);
  AllocationCounter::counting = false;
  EXPECT_EQ(AllocationCounter::allocations, 0);
}

// A spawner whose ray finds no ground searches every frame, and a launcher
// without a target looks for one every frame: neither allocates.
TEST_F(ArenaTest, ASpawnerSearchingForGroundAndALauncherWaitingForATargetAllocateNothing) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "allocations are not counted under the sanitizer";
#endif
  TemplateOf("templates/Statue.json", R"({"objects": [{"name": "Statue"}]})");
  SceneObject& creature = Make("Creature");
  creature.SetActive(false);
  level->player = &creature.AddComponent<PlayerController>();
  AssetErrors errors;
  auto spawner = AssetDatabase::Of(engine).ParseTreeText(R"({"objects": [{"components": [
    {"type": "EnemySpawner", "fields": {"enemyTemplates": ["templates/Statue.json"]}}]}]})",
                                                         "scenes/Test.json", false, errors);
  ASSERT_TRUE(spawner);
  spawner->Instantiate(engine);
  SceneObject& soldier = Make("Soldier");
  soldier.AddComponent<GrenadeWeapon>().owner = &soldier.AddComponent<HealthController>();
  Frames(30, kPhysicsFrame);

  AllocationCounter::counting = true;
  Frames(100, kPhysicsFrame);
  AllocationCounter::counting = false;
  EXPECT_EQ(AllocationCounter::allocations, 0);
  EXPECT_EQ(engine.FindObject("Statue"), nullptr);
}

}  // namespace
}  // namespace nox::test
