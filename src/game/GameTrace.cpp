#include "game/GameTrace.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/replay/TraceRecord.h"
#include "engine/scenes/SceneManager.h"
#include "game/combat/HealthController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UI_LevelManager.h"
#include "game/hud/UI_LifetimeBar.h"
#include "game/player/PlayerController.h"

void GameTrace::Attach(nox::Engine& engine) {
  if (auto* scenes = engine.GetSystem<nox::SceneManager>())
    scenes->sceneLoaded += [this](nox::Scene& scene, nox::LoadSceneMode) { events_.push_back("scene loaded: " + scene.name()); };
}

void GameTrace::Follow(bool alive, bool hasHost) {
  if (hasHost && !hadHost_) events_.push_back("capture");
  if (!hasHost && hadHost_) events_.push_back("release");
  if (!alive && wasAlive_) events_.push_back("death");
  wasAlive_ = alive;
  hadHost_ = hasHost;
}

void GameTrace::AddTraceFields(nox::Engine& engine, nox::TraceRecord& record) {
  PlayerController* player = LevelManager::Instance() ? LevelManager::Instance()->player.get() : nullptr;
  if (player) {
    record.Vector("player", player->transform().position());
    record.Integer("level", player->Level());
    record.Number("clock", player->lifeTimer());
    record.Flag("alive", player->isAlive());
    record.Flag("host", player->HasVictim());
    record.Text("seconds", UI_LifetimeBar::SecondsText(player->RemainLifeTimeSec()));
    Follow(player->isAlive(), player->HasVictim());
  } else {
    wasAlive_ = hadHost_ = false;
  }
  if (UI_LevelManager* hud = UI_LevelManager::Instance().get(); hud && hud->modesAnimator)
    record.Text("hud", hud->modesAnimator->currentStateName());
  record.Integer("fighters", static_cast<long long>(HealthController::Controllers(engine).size()));
  if (engine.paused() != wasPaused_) events_.push_back(engine.paused() ? "pause" : "resume");
  wasPaused_ = engine.paused();
  record.Texts("events", events_);
  events_.clear();
}
