// Guns and rifles firing the game's bolt template (assets/templates/Bolt.json)
// across an arena, with about 1,000 bolts in flight in steady state: each
// bolt's muzzle ray on its first frame, its trigger sphere passing through a
// row of allies (reports, no hits) and stopping on a wall 18 units ahead.
// 600 frames of 1/60 s with the physics steps they hold, after 2 s of warm-up.
//
//   BM_GunsFiring/N    N guns, one shot each per 0.1 s
//   BM_RiflesFiring/N  N rifles, bursts of 5 shots 0.1 s apart after 0.5 s pauses
//   BM_BoltCopy        one copy of the bolt template and its removal
//   BM_BoltsInFlight/N N slow bolts flying along the row of allies, nobody
//                      firing: the flight alone, which must allocate nothing
//
// Counters: frame_median_ms (the median of the measured frames), bolts (in
// flight at the end), shots/frame, allocs/frame and allocs/shot (every heap
// allocation of the measured frames over the shots they fired; a shot is a
// template copy), reports/step (trigger reports per physics step).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/EngineRuntime.h"
#include "game/GameComponents.h"
#include "game/combat/Bolt.h"
#include "game/combat/Gun.h"
#include "game/combat/GunRifle.h"
#include "game/combat/HealthController.h"

#include "support/BenchAllocations.h"

namespace {

long g_shots = 0;

// The weapons as the game has them, counting the shots they end.
struct CountingGun final : Gun {
  void MakeShot() override {
    ++g_shots;
    Gun::MakeShot();
  }
};
struct CountingRifle final : GunRifle {
  void MakeShot() override {
    ++g_shots;
    GunRifle::MakeShot();
  }
};

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kWallZ = 18.0f;
constexpr float kAlliesZ = 9.0f;

std::string ShooterText(const char* weapon, const char* fields) {
  return std::string(R"({"objects": [
    {"id": 1, "name": "Shooter", "components": [
      {"type": "HealthController", "id": 10, "fields": {"MaxHealth": 100, "Team": 1}},
      {"type": "CapsuleCollider", "fields": {"radius": 0.4, "center": [0, 1, 0]}}]},
    {"id": 2, "name": "Weapon", "parent": 1, "components": [
      {"type": ")") + weapon + R"(", "fields": {"owner": 10, "muzzlePoint": 3, "aimPoint": 4,
        "boltTemplate": "templates/Bolt.json", )" + fields + R"(}}]},
    {"id": 3, "name": "Muzzle", "parent": 2, "position": [0, 1, 0.5]},
    {"id": 4, "name": "Aim", "parent": 2, "position": [0, 1, 10]}]})";
}

struct Arena {
  explicit Arena(int width) {
    nox::RuntimeOptions options;
    options.assetRoot = NOX_ASSET_ROOT;
    nox::InstallEngineRuntime(engine, options);
    RegisterGameComponents(engine.components());
    engine.components().Register<CountingGun>("CountingGun");
    engine.components().Register<CountingRifle>("CountingRifle");
    db = &nox::AssetDatabase::Of(engine);

    nox::SceneObject& target = engine.CreateObject("Target");
    target.transform().SetPosition({0, 0, 40});  // beyond the wall: chosen, never reached
    enemy = &target.AddComponent<HealthController>();
    enemy->MaxHealth = 100;
    enemy->Team = 2;

    nox::SceneObject& wall = engine.CreateObject("Wall");
    wall.layer = 8;
    wall.isStatic = true;
    wall.transform().SetPosition({width * 0.5f, 1, kWallZ});
    wall.AddComponent<nox::BoxCollider>().SetSize({width + 20.0f, 4, 1});

    auto ally = db->ParseTreeText(R"({"objects": [{"name": "Ally", "components": [
        {"type": "HealthController", "fields": {"MaxHealth": 100, "Team": 1}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.4, "center": [0, 1, 0]}}]}]})",
                                  "ally", true, errors);
    nox::Template allies(std::move(*ally));
    for (int x = 0; x < width; x += 2) allies.Instantiate(engine, {float(x), 0, kAlliesZ}, {});
  }

  void Arm(int count, const char* weapon, const char* fields) {
    auto tree = db->ParseTreeText(ShooterText(weapon, fields), "shooter", true, errors);
    nox::Template shooter(std::move(*tree));
    for (int i = 0; i < count; ++i) {
      nox::SceneObject& s = shooter.Instantiate(engine, {float(i), 0, 0}, {});
      s.transform().GetChild(0).sceneObject().GetComponent<Weapon_Base>()->currentTarget = enemy;
    }
  }

  nox::Engine engine;
  nox::AssetDatabase* db = nullptr;
  nox::AssetErrors errors;
  HealthController* enemy = nullptr;
};

void Measure(benchmark::State& state, Arena& arena) {
  if (!arena.errors.empty()) {
    state.SkipWithError(nox::JoinErrors(arena.errors).c_str());
    return;
  }
  arena.engine.RunSeconds(2.0f, kFrame);
  std::vector<double> frames;
  frames.reserve(1 << 16);
  const long allocsBefore = g_allocations.load();
  const long shotsBefore = g_shots;
  const nox::PhysicsWorld& physics = *arena.engine.GetSystem<nox::PhysicsWorld>();
  double reports = 0, steps = 0;
  for (auto _ : state) {
    const double stepsBefore = arena.engine.time().fixedTimeExact;
    auto start = std::chrono::steady_clock::now();
    arena.engine.RunFrame(kFrame);
    auto end = std::chrono::steady_clock::now();
    if (frames.size() < frames.capacity()) frames.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    if (arena.engine.time().fixedTimeExact != stepsBefore) {  // at most one step in a frame of 1/60 s
      reports += static_cast<double>(physics.stats().reports);
      ++steps;
    }
  }
  const double allocs = static_cast<double>(g_allocations.load() - allocsBefore);
  const double shots = static_cast<double>(g_shots - shotsBefore);
  const double n = static_cast<double>(state.iterations());
  std::nth_element(frames.begin(), frames.begin() + frames.size() / 2, frames.end());
  state.counters["frame_median_ms"] = frames[frames.size() / 2];
  state.counters["bolts"] = static_cast<double>(arena.engine.FindObjectsOfType<Bolt>().size());
  state.counters["shots/frame"] = shots / n;
  state.counters["allocs/frame"] = allocs / n;
  state.counters["allocs/shot"] = shots > 0 ? allocs / shots : 0.0;
  state.counters["reports/step"] = steps > 0 ? reports / steps : 0.0;
}

void BM_GunsFiring(benchmark::State& state) {
  Arena arena(static_cast<int>(state.range(0)));
  arena.Arm(static_cast<int>(state.range(0)), "CountingGun", R"("shootCooldown": 0.1)");
  Measure(state, arena);
}
BENCHMARK(BM_GunsFiring)->Arg(100)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_RiflesFiring(benchmark::State& state) {
  Arena arena(static_cast<int>(state.range(0)));
  arena.Arm(static_cast<int>(state.range(0)), "CountingRifle",
            R"("shootCooldown": 0.1, "burstCount": 5, "burstCooldown": 0.5)");
  Measure(state, arena);
}
BENCHMARK(BM_RiflesFiring)->Arg(200)->Iterations(600)->Unit(benchmark::kMillisecond);

// Bolts of the game's look and trigger, slow and long-lived, flying along the
// row of allies so that they keep entering and leaving their capsules.
void BM_BoltsInFlight(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Arena arena(200);
  auto tree = arena.db->ParseTreeText(R"({"objects": [{"name": "Bolt", "layer": 9, "components": [
      {"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 0.12}},
      {"type": "MeshRenderer", "fields": {"mesh": 0, "size": [0.08, 0.08, 0.45]}},
      {"type": "Bolt", "fields": {"damage": 10, "speed": 2, "lifeTime": 1000000, "team": 1}}]}]})",
                                      "slow bolt", true, arena.errors);
  if (!tree) {
    state.SkipWithError(nox::JoinErrors(arena.errors).c_str());
    return;
  }
  nox::Template bolt(std::move(*tree));
  const nox::Quaternion alongTheRow = nox::Quaternion::LookRotation({1, 0, 0});
  for (int i = 0; i < count; ++i) {
    // Each starts inside an ally's capsule, which its muzzle ray does not see.
    const float x = 2.0f * static_cast<float>(i % 100);
    const float z = kAlliesZ - 0.3f + 0.6f * static_cast<float>(i / 100) / static_cast<float>(count / 100);
    bolt.Instantiate(arena.engine, {x, 1, z}, alongTheRow);
  }
  Measure(state, arena);
}
BENCHMARK(BM_BoltsInFlight)->Arg(1000)->Iterations(600)->Unit(benchmark::kMillisecond);

// One copy of the game's bolt and its removal at the end of the frame, with
// nothing else in the frame: what a shot costs before the gun's own work.
void BM_BoltCopy(benchmark::State& state) {
  Arena arena(0);
  auto bolt = arena.db->Load<nox::Template>("templates/Bolt.json", arena.errors);
  if (!bolt) {
    state.SkipWithError(nox::JoinErrors(arena.errors).c_str());
    return;
  }
  arena.engine.RunFrames(3, kFrame);
  const long before = g_allocations.load();
  for (auto _ : state) {
    nox::SceneObject& copy = bolt->Instantiate(arena.engine, {0, 1, 0}, {});
    arena.engine.Destroy(copy);
    arena.engine.RunFrame(0.001f);  // no physics step: the copy, its start step and its removal
  }
  state.counters["allocs/copy"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BoltCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
