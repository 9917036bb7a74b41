#include "game/GameTrace.h"

#include "engine/ai/AiVision.h"
#include "engine/ai/AiWorld.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/replay/TraceRecord.h"
#include "engine/scenes/SceneManager.h"
#include "game/combat/Bolt.h"
#include "game/combat/HealthController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UI_LevelManager.h"
#include "game/hud/UI_LifetimeBar.h"
#include "game/player/PlayerController.h"

namespace {

// Bolts still flying: one pass over the level's objects, only while tracing.
long long BoltsInFlight(nox::Engine& engine) {
  long long n = 0;
  for (const auto& o : engine.activeScene().objects())
    if (const Bolt* bolt = o ? o->GetComponent<Bolt>() : nullptr; bolt && !bolt->spent()) ++n;
  return n;
}

// Enemies that have noticed someone: alerted or chasing.
long long Alerted(nox::Engine& engine) {
  const nox::AiWorld* ai = engine.GetSystem<nox::AiWorld>();
  long long n = 0;
  if (ai)
    for (const nox::AiVision* v : ai->visions()) n += v->state() != nox::AiState::Patrol;
  return n;
}

}  // namespace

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
    if (const HealthController* hc = player->healthController.get()) record.Number("health", hc->Health);
    record.Flag("host", player->HasVictim());
    record.Text("seconds", UI_LifetimeBar::SecondsText(player->RemainLifeTimeSec()));
    Follow(player->isAlive(), player->HasVictim());
  } else {
    wasAlive_ = hadHost_ = false;
  }
  if (UI_LevelManager* hud = UI_LevelManager::Instance().get(); hud && hud->modesAnimator)
    record.Text("hud", hud->modesAnimator->currentStateName());
  record.Integer("fighters", static_cast<long long>(HealthController::Controllers(engine).size()));
  record.Integer("alerted", Alerted(engine));
  record.Integer("bolts", BoltsInFlight(engine));
  if (engine.paused() != wasPaused_) events_.push_back(engine.paused() ? "pause" : "resume");
  wasPaused_ = engine.paused();
  record.Texts("events", events_);
  events_.clear();
}
