/*
 * The first manager to wake registers itself; one that wakes while another is registered disables
 * and destroys itself instead.
 */
#include "game/flow/GameManager.h"

#include "engine/core/Engine.h"

nox::Ref<GameManager> GameManager::instance;

namespace {
constexpr int kTargetFrameRate = 60;
}

void GameManager::Awake() {
  if (instance) {
    SetEnabled(false);
    engine().Destroy(*this);
    return;
  }
  instance = this;
  engine().DontDestroyOnLoad(sceneObject());
  engine().application().targetFrameRate = kTargetFrameRate;
}
