#include "game/GameTrace.h"

#include "engine/ai/AiVision.h"
#include "engine/ai/AiWorld.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/replay/TraceRecord.h"
#include "engine/scenes/SceneManager.h"
#include "game/actors/EnemyController.h"
#include "game/actors/PlayerFollower.h"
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

void GameTrace::Count(PlayerController& player) {
  // Each level's creature counts from zero.
  if (!(counted_ == &player)) absorbed_ = followersMade_ = 0;
  counted_ = &player;
  const int absorbed = player.absorbedCount();
  const int followersMade = player.followersMade();
  for (; absorbed_ < absorbed; ++absorbed_) events_.push_back("absorb");
  for (; followersMade_ < followersMade; ++followersMade_) events_.push_back("follower");
}

namespace {
struct FollowerCounts {
  long long alive = 0, fighting = 0;
};

FollowerCounts CountFollowers(nox::Engine& engine) {
  FollowerCounts n;
  for (const HealthController* hc : HealthController::Controllers(engine)) {
    const PlayerFollower* f = hc->Alive ? hc->GetComponent<PlayerFollower>() : nullptr;
    if (!f) continue;
    ++n.alive;
    if (f->Fighting()) ++n.fighting;
  }
  return n;
}
}  // namespace

void GameTrace::AddTraceFields(nox::Engine& engine, nox::TraceRecord& record) {
  PlayerController* player = LevelManager::Instance() ? LevelManager::Instance()->player.get() : nullptr;
  if (player) {
    record.Vector("player", player->transform().position());
    record.Integer("level", player->Level());
    record.Number("clock", player->lifeTimer());
    record.Flag("alive", player->isAlive());
    if (const HealthController* hc = player->healthController.get()) record.Number("health", hc->Health);
    record.Flag("host", player->HasVictim());
    if (const EnemyController* host = player->CurrentVictim().get()) {
      record.Text("hostName", host->sceneObject().name);
      record.Integer("hostLevel", host->level);
    }
    record.Text("seconds", UI_LifetimeBar::SecondsText(player->RemainLifeTimeSec()));
    Follow(player->isAlive(), player->HasVictim());
    Count(*player);
  } else {
    wasAlive_ = hadHost_ = false;
    counted_ = nullptr;
  }
  if (UI_LevelManager* hud = UI_LevelManager::Instance().get(); hud && hud->modesAnimator)
    record.Text("hud", hud->modesAnimator->currentStateName());
  record.Integer("fighters", static_cast<long long>(HealthController::Controllers(engine).size()));
  const FollowerCounts followers = CountFollowers(engine);
  record.Integer("followers", followers.alive);
  record.Integer("fighting", followers.fighting);
  record.Integer("alerted", Alerted(engine));
  record.Integer("bolts", BoltsInFlight(engine));
  record.Texts("events", events_);
  events_.clear();
}
