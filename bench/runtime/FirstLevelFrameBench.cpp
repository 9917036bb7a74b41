#include "FirstLevelFrameBench.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scenes/SceneManager.h"
#include "game/GameComponents.h"

namespace nox::bench {

FirstLevel::FirstLevel()
    : data_(std::filesystem::temp_directory_path() / "nox-bench-first-level"), engine_(std::make_unique<Engine>()) {
  InstallEngineRuntime(*engine_, {"assets", data_});
  RegisterGameComponents(engine_->components());
  ok_ = SceneManager::Of(*engine_).LoadScene("Level 1");
  if (ok_) engine_->RunFrames(120, 1.0f / 60.0f);
}

FirstLevel::~FirstLevel() {
  engine_.reset();
  std::filesystem::remove_all(data_);
}

void FirstLevel::AddIdleEnemies(int count) {
  auto soldier = AssetDatabase::Of(*engine_).LoadOrThrow<Template>("templates/GunSoldier.json");
  for (int i = 0; i < count; ++i) {
    float x = -17.0f + static_cast<float>(i % 18) * 2.0f;
    float z = 17.0f - static_cast<float>(i / 18) * 1.5f;
    soldier->Instantiate(*engine_, {x, 0.0f, z}, Quaternion::identity());
  }
  engine_->RunFrames(120, 1.0f / 60.0f);
}

}  // namespace nox::bench
