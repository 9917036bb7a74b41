/*
 * Samples the running game into a trace record and reports what changed since the previous sample
 * as event strings. AddTraceFields drives the work: its helpers compare current state with
 * remembered flags and totals, and append to one shared event list. That list is written at the
 * end of the call and then cleared. Attach has to run first for scene loads and grenade bursts to
 * be noted; a scene load waits in the list until the next sample.
 */
#include "game/GameTrace.h"

#include <cstdio>
#include <memory>

#include "engine/ai/AiVision.h"
#include "engine/ai/AiWorld.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/replay/TraceRecord.h"
#include "engine/scenes/SceneManager.h"
#include "game/actors/EnemyController.h"
#include "game/actors/EnemySpawner.h"
#include "game/actors/PlayerFollower.h"
#include "game/combat/Bolt.h"
#include "game/combat/ExplosionLog.h"
#include "game/combat/Grenade.h"
#include "game/combat/HealthController.h"
#include "game/combat/TriggerZone.h"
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
  // Without an AiWorld system the count is simply 0.
  const nox::AiWorld* ai = engine.GetSystem<nox::AiWorld>();
  long long n = 0;
  if (ai)
    for (const nox::AiVision* v : ai->visions()) n += v->state() != nox::AiState::Patrol;
  return n;
}

}  // namespace

void GameTrace::Attach(nox::Engine& engine) {
  // The grenades note their bursts only where someone reads them.
  if (!engine.GetSystem<ExplosionLog>()) engine.AddSystem(std::make_unique<ExplosionLog>());
  // The listener holds a plain pointer to this object, so the trace must live as long as the scene
  // manager can call it.
  if (auto* scenes = engine.GetSystem<nox::SceneManager>())
    scenes->sceneLoaded += [this](nox::Scene& scene, nox::LoadSceneMode) { events_.push_back("scene loaded: " + scene.name()); };
}

// Reports edges, not states: an event appears only in the sample where a flag flips. Going from
// one host straight to another between two samples gives no event, since only having a host is
// compared.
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
  // Turns a running total into one event per step: with 2 already reported and a total of 4,
  // "absorb" is added twice.
  for (; absorbed_ < absorbed; ++absorbed_) events_.push_back("absorb");
  for (; followersMade_ < followersMade; ++followersMade_) events_.push_back("follower");
}

namespace {
struct FollowerCounts {
  long long alive = 0, fighting = 0;
};

// Fighting followers are a subset of the living ones, so fighting never exceeds alive.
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

// Zones, spawners and grenades: one pass over the level's objects, only while tracing.
void GameTrace::Machinery(nox::Engine& engine, nox::TraceRecord& record) {
  // Drops zones that no longer exist, so the list does not keep growing from level to level.
  std::erase_if(firedZones_, [](const nox::Ref<nox::Component>& z) { return !z; });
  long long spawned = 0, grenades = 0;
  for (const auto& o : engine.activeScene().objects()) {
    if (!o) continue;
    // Adds up each spawner's own count, so spawners that have left the scene no longer contribute.
    if (const EnemySpawner* spawner = o->GetComponent<EnemySpawner>()) spawned += spawner->spawned();
    if (const Grenade* g = o->GetComponent<Grenade>(); g && g->enabled()) ++grenades;
    TriggerZone* zone = o->GetComponent<TriggerZone>();
    // A zone is reported the first time it is seen ready, then remembered in firedZones_. Staying
    // ready, or becoming ready again, adds no second event.
    if (!zone || !zone->isReady()) continue;
    bool known = false;
    for (const auto& z : firedZones_) known = known || z == zone;
    if (known) continue;
    firedZones_.emplace_back(zone);
    events_.push_back("zone: " + o->name);
  }
  record.Integer("spawned", spawned);
  record.Integer("grenades", grenades);
  if (ExplosionLog* log = engine.GetSystem<ExplosionLog>()) {
    for (const ExplosionLog::Entry& e : log->entries) {
      char at[96];
      // Only the fixed part goes through the bounded buffer; the names are appended to a string
      // because their number and length have no limit here.
      std::snprintf(at, sizeof at, "explosion at [%.1f, %.1f, %.1f] pushed", e.point.x, e.point.y, e.point.z);
      std::string line = at;
      for (const std::string& name : e.pushed) line += " " + name;
      events_.push_back(std::move(line));
    }
    // Emptied once read, so each burst is reported in a single sample.
    log->entries.clear();
  }
}

void GameTrace::Tap(PlayerController& player, nox::TraceRecord& record) {
  const bool tapping = player.tapping();
  if (tapping && !wasTapping_) events_.push_back("tap");
  if (!tapping && wasTapping_) events_.push_back("tap end");
  wasTapping_ = tapping;
  // The destination is recorded in each sample while the tap lasts, unlike the events, which mark
  // only its start and end.
  if (const nox::NavMeshAgent* agent = player.navAgent().get(); tapping && agent)
    record.Vector("tapTo", agent->destination());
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
    if (const EnemyController* host = player->CurrentVictim().get()) {
      record.Text("hostName", host->sceneObject().name);
      record.Integer("hostLevel", host->level);
    }
    record.Text("seconds", UI_LifetimeBar::SecondsText(player->RemainLifeTimeSec()));
    Follow(player->isAlive(), player->HasVictim());
    Count(*player);
    Tap(*player, record);
  } else {
    // Forgets the player without adding "death", "release" or "tap end" for one that has gone. The
    // next player is compared with a clean state, so being alive with a host at first sight gives
    // "capture".
    wasAlive_ = hadHost_ = wasTapping_ = false;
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
  // Adds zone and explosion events, so it must run before the list is written. Events within a
  // sample follow the order of these calls, not the order in which things happened.
  Machinery(engine, record);
  if (engine.paused() != wasPaused_) events_.push_back(engine.paused() ? "pause" : "resume");
  wasPaused_ = engine.paused();
  // Written last to take in everything gathered above; an event added after this point would wait
  // for the next sample.
  record.Texts("events", events_);
  events_.clear();
}
