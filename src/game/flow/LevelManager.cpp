#include "game/flow/LevelManager.h"

#include "engine/core/Engine.h"
#include "game/player/PlayerController.h"

nox::Ref<LevelManager> LevelManager::instance;

void LevelManager::Awake() {
  // A manager that is still registered keeps serving; the newcomer removes
  // itself alone (its object and other components stay). Disabled at once so
  // it takes no part in the frame that remains before its removal.
  if (instance) {
    SetEnabled(false);
    engine().Destroy(*this);
    return;
  }
  instance = this;
}

void LevelManager::StartTimer(float time, nox::Action action) {
  // Written so that a NaN time is refused too: it would never come due.
  if (!(time > 0.0f) || !action) return;
  StartRoutine(DelayRoutine(time, std::move(action)));
}

void LevelManager::StartTimerForEndOfFrame(nox::Action action) {
  if (!action) return;
  StartRoutine(EndOfFrameRoutine(std::move(action)));
}

nox::Routine LevelManager::DelayRoutine(float time, nox::Action action) {
  co_await nox::WaitForSeconds{time};
  nox::InvokeAction(action);
}

nox::Routine LevelManager::EndOfFrameRoutine(nox::Action action) {
  co_await nox::WaitForEndOfFrame{};
  nox::InvokeAction(action);
}

void LevelManager::VisitFields(nox::FieldVisitor& v) {
  v.Field("player", player, nox::kFieldRequired);
  v.Field("bossCamera", bossCamera);
  v.Field("absorbVictim", absorbVictim);
}
