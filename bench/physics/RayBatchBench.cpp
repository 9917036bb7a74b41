// Sight lines through a crowd: N capsule fighters standing on a ground plane
// with a few wall boxes among them, and R rays of 12 units from eye height
// toward random points, against the wall layer (as the AI's line of sight
// asks).
//
//   BM_SingleRays/N/R        R calls of PhysicsWorld::Raycast
//   BM_RayBatch/N/R/T        one PhysicsWorld::RaycastBatch of R rays on T threads
//
// Counter: us_per_ray, the wall time per ray.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PlaneCollider.h"

namespace nox {
namespace {

constexpr float kAreaPerFighter = 6.25f;  // 2.5 units apart, as the armed soldiers bench
constexpr float kRayLength = 12.0f;

struct Field {
  Field(int fighters, int rays, int threads) {
    engine.workers().SetThreads(threads);
    PhysicsSettings settings;
    physics = &engine.AddSystem(std::make_unique<PhysicsWorld>(engine, settings));
    const int wall = physics->NameToLayer("Wall");
    SceneObject& ground = engine.CreateObject("Ground");
    ground.isStatic = true;
    ground.AddComponent<PlaneCollider>();
    const float half = 0.5f * std::sqrt(kAreaPerFighter * static_cast<float>(fighters));
    std::mt19937 random(1);
    std::uniform_real_distribution<float> across(-half, half);
    for (int i = 0; i < fighters; ++i) {
      SceneObject& f = engine.CreateObject("Fighter");
      f.transform().SetPosition({across(random), 1, across(random)});
      auto& c = f.AddComponent<CapsuleCollider>();
      c.SetRadius(0.4f);
      c.SetHeight(1.8f);
    }
    for (int i = 0; i < fighters / 50 + 1; ++i) {
      SceneObject& w = engine.CreateObject("Wall");
      w.isStatic = true;
      w.layer = wall;
      w.transform().SetPosition({across(random), 1.5f, across(random)});
      w.AddComponent<BoxCollider>().SetSize({4, 3, 0.4f});
    }
    engine.RunFrames(3, 0.02f);
    std::uniform_real_distribution<float> turn(0.0f, 6.2831853f);
    for (int i = 0; i < rays; ++i) {
      RaycastCommand r;
      r.origin = {across(random), 1.6f, across(random)};
      const float a = turn(random);
      r.direction = {std::cos(a), -0.05f, std::sin(a)};
      r.maxDistance = kRayLength;
      r.layerMask = LayerMask::Bit(wall);
      commands.push_back(r);
    }
    results.resize(commands.size());
  }

  Engine engine;
  PhysicsWorld* physics = nullptr;
  std::vector<RaycastCommand> commands;
  std::vector<RaycastResult> results;
};

void Report(benchmark::State& state, size_t rays) {
  state.counters["us_per_ray"] = benchmark::Counter(static_cast<double>(state.iterations() * rays) * 1e-6,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SingleRays(benchmark::State& state) {
  Field field(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 1);
  int hits = 0;
  for (auto _ : state)
    for (const RaycastCommand& r : field.commands)
      hits += field.physics->Raycast(r.origin, r.direction, r.maxDistance, r.layerMask);
  benchmark::DoNotOptimize(hits);
  Report(state, field.commands.size());
}

void BM_RayBatch(benchmark::State& state) {
  Field field(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  for (auto _ : state) {
    field.physics->RaycastBatch(field.commands, field.results);
    benchmark::ClobberMemory();
  }
  Report(state, field.commands.size());
}

BENCHMARK(BM_SingleRays)->ArgsProduct({{1000, 5000}, {64, 1024}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RayBatch)->ArgsProduct({{1000, 5000}, {64, 1024}, {1, 4}})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nox
