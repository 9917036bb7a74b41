// Two teams of the shipped armed soldiers (templates/GunSoldier.json and
// templates/RifleSoldier.json, alternating) fighting on one flat navigation
// mesh: two blocks of patrolling soldiers 12 units apart, facing each other,
// so that they see, chase and shoot across the gap with the game's bolts.
// Nobody dies (health 1e9), so the fight stays in steady state. 3 s of
// warm-up, then the measured frames of 1/60 s on the calling thread.
//
//   BM_ArmedSoldiers/N/T   N soldiers, N/2 a side, T threads for the engine's
//                          own passes (1: none besides the calling one)
//
//   BM_ArmedSoldiersCounted/N/F   N soldiers on one thread, F frames in one
//                          call, for callgrind's toggle:
//     valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*MeasuredFrames*'
//       build/dev/bench/levels/nox_levels_bench --benchmark_filter='BM_ArmedSoldiersCounted/1000/60/'
//   and the same with 120 frames: the difference of the totals over 60 is
//   the cost of one frame.
//
// Counters: frame_median_ms, bolts (mean in flight, counted every tenth
// measured frame: the count walks every object), alerted (soldiers alerted
// or chasing at the end), allocs/frame, and of the last physics step:
// colliders, trigger candidate pairs, trigger overlaps and reports.
// Run it under `perf record -g` to split the frame into its systems.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/ai/AiMovement.h"
#include "engine/ai/AiVision.h"
#include "engine/ai/AiWorld.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/runtime/NavMeshBaker.h"
#include "game/GameComponents.h"
#include "game/combat/Bolt.h"
#include "game/combat/HealthController.h"

#include "support/BenchAllocations.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSpacing = 2.5f;
constexpr float kGap = 12.0f;

struct Battle {
  Battle(int soldiers, int threads) {
    engine.workers().SetThreads(threads);
    nox::RuntimeOptions options;
    options.assetRoot = NOX_ASSET_ROOT;
    nox::InstallEngineRuntime(engine, options);
    RegisterGameComponents(engine.components());
    nox::AssetDatabase& db = nox::AssetDatabase::Of(engine);
    const int perSide = soldiers / 2;
    const int columns = std::max(1, static_cast<int>(std::sqrt(static_cast<float>(perSide) * 1.5f)));
    const int rows = (perSide + columns - 1) / columns;
    const float width = static_cast<float>(columns) * kSpacing, depth = static_cast<float>(rows) * kSpacing;
    Ground(width + 20.0f, 2.0f * depth + kGap + 20.0f);

    auto gun = db.LoadOrThrow<nox::Template>("templates/GunSoldier.json");
    auto rifle = db.LoadOrThrow<nox::Template>("templates/RifleSoldier.json");
    for (int side = 0; side < 2; ++side) {
      const float toward = side == 0 ? 1.0f : -1.0f;
      for (int i = 0; i < perSide; ++i) {
        const float x = (static_cast<float>(i % columns) - 0.5f * static_cast<float>(columns - 1)) * kSpacing;
        const float z = -toward * (0.5f * kGap + static_cast<float>(i / columns) * kSpacing);
        const nox::Template& t = i % 2 ? *rifle : *gun;
        nox::SceneObject& s = t.Instantiate(engine, {x, 0, z}, nox::Quaternion::LookRotation({0, 0, toward}));
        auto* health = s.GetComponent<HealthController>();
        health->Team = 1 + side;
        health->MaxHealth = 1e9f;
        s.GetComponent<nox::AiMovement>()->patrolPoints = {{x, 0, z}, {x + 1.5f, 0, z}};
      }
    }
  }

  void Ground(float width, float depth) {
    nox::PhysicsWorld& physics = *engine.GetSystem<nox::PhysicsWorld>();
    nox::SceneObject& ground = engine.CreateObject("Ground");
    ground.layer = physics.NameToLayer("Ground");
    ground.isStatic = true;
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<nox::BoxCollider>().SetSize({width, 1, depth});
    nox::NavMeshGeometry geometry;
    nox::NavMeshBaker::Collect(engine.activeScene(), physics.NameToLayer("Wall"), geometry);
    ok = nox::NavigationSystem::Of(engine).Build(geometry).ok();
  }

  long long Alerted() const {
    long long n = 0;
    if (const auto* ai = engine.GetSystem<nox::AiWorld>())
      for (const nox::AiVision* v : ai->visions()) n += v->state() != nox::AiState::Patrol;
    return n;
  }

  nox::Engine engine;
  bool ok = false;
};

constexpr int kBoltCountInterval = 10;

[[gnu::noinline]] void MeasuredFrames(nox::Engine& engine, int frames) {
  for (int i = 0; i < frames; ++i) engine.RunFrame(kFrame);
}

void BM_ArmedSoldiers(benchmark::State& state) {
  Battle battle(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!battle.ok) {
    state.SkipWithError("the navigation mesh did not build");
    return;
  }
  battle.engine.RunSeconds(3.0f, kFrame);
  std::vector<double> frames;
  frames.reserve(1 << 16);
  double bolts = 0;
  long counts = 0;
  long allocs = 0;
  for (auto _ : state) {
    const long before = g_allocations.load();
    const auto start = std::chrono::steady_clock::now();
    battle.engine.RunFrame(kFrame);
    const auto end = std::chrono::steady_clock::now();
    allocs += g_allocations.load() - before;
    if (frames.size() < frames.capacity()) frames.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    if (frames.size() % kBoltCountInterval == 1) {
      state.PauseTiming();
      bolts += static_cast<double>(battle.engine.FindObjectsOfType<Bolt>().size());
      ++counts;
      state.ResumeTiming();
    }
  }
  const double n = static_cast<double>(state.iterations());
  std::nth_element(frames.begin(), frames.begin() + frames.size() / 2, frames.end());
  state.counters["frame_median_ms"] = frames[frames.size() / 2];
  state.counters["bolts"] = counts ? bolts / static_cast<double>(counts) : 0.0;
  state.counters["alerted"] = static_cast<double>(battle.Alerted());
  state.counters["allocs/frame"] = static_cast<double>(allocs) / n;
  state.counters["threads"] = static_cast<double>(battle.engine.workers().threads());
  const nox::PhysicsStats& stats = battle.engine.GetSystem<nox::PhysicsWorld>()->stats();
  state.counters["colliders"] = static_cast<double>(stats.colliders);
  state.counters["candidates"] = static_cast<double>(stats.triggerCandidates);
  state.counters["overlaps"] = static_cast<double>(stats.triggerPairs);
  state.counters["reports"] = static_cast<double>(stats.reports);
}
BENCHMARK(BM_ArmedSoldiers)->ArgsProduct({{100, 1000}, {1, 4}})->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArmedSoldiers)->ArgsProduct({{5000}, {1, 4}})->Iterations(120)->Unit(benchmark::kMillisecond);

// A fixed number of frames in one call after the same warm-up, on one thread.
void BM_ArmedSoldiersCounted(benchmark::State& state) {
  Battle battle(static_cast<int>(state.range(0)), 1);
  if (!battle.ok) {
    state.SkipWithError("the navigation mesh did not build");
    return;
  }
  battle.engine.RunSeconds(3.0f, kFrame);
  for (auto _ : state) MeasuredFrames(battle.engine, static_cast<int>(state.range(1)));
}
BENCHMARK(BM_ArmedSoldiersCounted)
    ->ArgsProduct({{1000}, {60, 120}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// What the soldiers' avoidance setting costs (their templates use low, 1):
// the same battle on one thread with every agent set to quality Q (0 none,
// 1 low, 2 medium, 3 high) before the warm-up. A design figure, not a goal:
// the soldiers walk differently at other settings.
//   BM_ArmedSoldiersAvoidance/N/Q
void BM_ArmedSoldiersAvoidance(benchmark::State& state) {
  Battle battle(static_cast<int>(state.range(0)), 1);
  if (!battle.ok) {
    state.SkipWithError("the navigation mesh did not build");
    return;
  }
  for (nox::NavMeshAgent* agent : battle.engine.FindObjectsOfType<nox::NavMeshAgent>())
    agent->avoidance = static_cast<nox::AvoidanceQuality>(state.range(1));
  battle.engine.RunSeconds(3.0f, kFrame);
  std::vector<double> frames;
  frames.reserve(1 << 16);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    battle.engine.RunFrame(kFrame);
    frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(frames.begin(), frames.begin() + frames.size() / 2, frames.end());
  state.counters["frame_median_ms"] = frames[frames.size() / 2];
  state.counters["alerted"] = static_cast<double>(battle.Alerted());
}
BENCHMARK(BM_ArmedSoldiersAvoidance)
    ->ArgsProduct({{1000}, {0, 1, 3}})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace
