/*
 * Builds an engine with the game's components, loads a level into it and reshapes the scene for
 * measuring. Callers check ok() before using the other methods, since a failed load skips the
 * settling frames. Each method that changes the scene ends with 120 frames of 1/60 s, two
 * simulated seconds, so the caller's timing starts after them.
 */
#include "FirstLevelFrameBench.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scenes/SceneManager.h"
#include "game/GameComponents.h"
#include "game/actors/EnemyController.h"
#include "game/actors/EnemySpawner.h"

namespace nox::bench {

FirstLevel::FirstLevel()
    : data_(std::filesystem::temp_directory_path() / "nox-bench-first-level"), engine_(std::make_unique<Engine>()) {
  InstallEngineRuntime(*engine_, {"assets", data_});
  RegisterGameComponents(engine_->components());
  ok_ = SceneManager::Of(*engine_).LoadScene("Level 1");
  if (ok_) engine_->RunFrames(120, 1.0f / 60.0f);
}

FirstLevel::~FirstLevel() {
  // The engine goes first, while its data directory still exists; left to member destruction, it
  // would outlive the directory removed below.
  engine_.reset();
  std::filesystem::remove_all(data_);
}

void FirstLevel::AddIdleEnemies(int count) {
  auto soldier = AssetDatabase::Of(*engine_).LoadOrThrow<Template>("templates/GunSoldier.json");
  for (int i = 0; i < count; ++i) {
    // Rows of 18, x from -17 to 17: index 17 stands at x = 17, and index 18 starts the next row at
    // x = -17, z = 15.5.
    float x = -17.0f + static_cast<float>(i % 18) * 2.0f;
    float z = 17.0f - static_cast<float>(i / 18) * 1.5f;
    soldier->Instantiate(*engine_, {x, 0.0f, z}, Quaternion::identity());
  }
  engine_->RunFrames(120, 1.0f / 60.0f);
}

void FirstLevel::RemoveFighters() {
  for (EnemyController* enemy : engine_->FindObjectsOfType<EnemyController>(true)) {
    engine_->Destroy(enemy->sceneObject());
  }
  for (EnemySpawner* spawner : engine_->FindObjectsOfType<EnemySpawner>(true)) {
    engine_->Destroy(spawner->sceneObject());
  }
  engine_->RunFrames(120, 1.0f / 60.0f);
}

void FirstLevel::AddFighterField(int count) {
  const Vector3 center{200.0f, 0.0f, 0.0f};
  SceneObject& floor = engine_->CreateObject("FighterField");
  floor.isStatic = true;
  // The box is 1 high, so lowering its center by 0.5 puts the top at y = 0, where the soldiers are
  // placed.
  floor.transform().SetPosition(center + Vector3(0, -0.5f, 0));
  floor.AddComponent<BoxCollider>().SetSize({200, 1, 200});
  NavMeshGeometry ground;
  ground.AddGround(center, {200, 200});
  NavMeshBuildSettings settings;
  settings.maxAgents = count + 16;
  NavigationSystem::Of(*engine_).Build(ground, settings);
  auto soldier = AssetDatabase::Of(*engine_).LoadOrThrow<Template>("templates/GunSoldier.json");
  for (int i = 0; i < count; ++i) {
    // Rows of 80 run from x = 101 to 298.5 on a floor spanning 100 to 300; 80 such rows fit, so
    // count can reach 6400 before soldiers land past the edge.
    float x = center.x - 99.0f + static_cast<float>(i % 80) * 2.5f;
    float z = center.z - 99.0f + static_cast<float>(i / 80) * 2.5f;
    soldier->Instantiate(*engine_, {x, 0.0f, z}, Quaternion::identity());
  }
  engine_->RunFrames(120, 1.0f / 60.0f);
}

}  // namespace nox::bench
