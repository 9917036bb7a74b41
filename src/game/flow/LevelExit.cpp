/*
 * Ends a level once: Complete, reached directly or by name through Call, sets a flag, shows the
 * banner and starts the routine that waits and then reloads.
 */
#include "game/flow/LevelExit.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/flow/ScenesLoader.h"

void LevelExit::Start() {
  // Complete can run before Start; the flag test keeps a banner it has already shown from being
  // hidden again.
  if (banner && !completed_) banner->SetActive(false);
}

void LevelExit::Complete() {
  if (completed_) return;
  completed_ = true;
  if (banner) banner->SetActive(true);
  StartRoutine(Restart());
}

nox::Routine LevelExit::Restart() {
  // The exit's own routine: it ends, unrun, with the level it belongs to.
  if (restartDelay > 0.0f) co_await nox::WaitForSeconds{restartDelay};
  ScenesLoader::Instance()->LoadMainScene();
}

bool LevelExit::Call(std::string_view method, const nox::CallArg& arg) {
  if (method != "Complete") return Behaviour::Call(method, arg);
  Complete();
  return true;
}

void LevelExit::VisitFields(nox::FieldVisitor& v) {
  v.Field("banner", banner);
  v.Field("restartDelay", restartDelay, nox::FieldRange{0.0f, 600.0f});
}
