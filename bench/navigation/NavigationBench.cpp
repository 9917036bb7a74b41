#include <benchmark/benchmark.h>
#include <recastnavigation/DetourCrowd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "BenchLevel.h"
#include "engine/navigation/NavMeshBuilder.h"

namespace nox::bench {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 30;
constexpr int kMeasuredFrames = 600;

// A hash of every agent's position, velocity and rotation bits, so that a
// change meant to leave the walk alone can be checked against the figures
// before it.
double PoseHash(const std::vector<NavMeshAgent*>& agents) {
  uint32_t h = 2166136261u;
  auto add = [&h](const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 16777619u;
  };
  for (const NavMeshAgent* a : agents) {
    const Vector3 p = a->nextPosition(), v = a->velocity();
    const Quaternion q = a->transform().rotation();
    add(&p, sizeof p);
    add(&v, sizeof v);
    add(&q, sizeof q);
  }
  return static_cast<double>(h);
}

void BM_NavMeshBuild(benchmark::State& state) {
  NavMeshGeometry level = BenchLevel();
  int polygons = 0;
  for (auto _ : state) {
    NavMeshBuildResult r = NavMeshBuilder::Build(level, {});
    polygons = r.polygonCount;
    benchmark::DoNotOptimize(r.mesh.get());
  }
  state.counters["polygons"] = polygons;
  state.counters["triangles"] = level.triangleCount();
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Which part of a frame is timed: dtCrowd's own update, the navigation
// system's step (parameter sync, warp check, the crowd update, poses
// written back), or the whole engine frame.
enum class Timed { Crowd, Layer, Frame };

// Arguments: agents, avoidance quality, the engine's threads and whether
// the crowd may split into regions (the raw update always times one crowd).
void CrowdBench(benchmark::State& state, Timed timed) {
  Engine engine;
  engine.workers().SetThreads(static_cast<int>(state.range(2)));
  NavigationSystem& nav = NavigationSystem::Of(engine);
  NavMeshBuildSettings settings;
  settings.maxAgents = std::max(settings.maxAgents, static_cast<int>(state.range(0)));
  if (timed == Timed::Crowd || state.range(3) == 0) settings.regionAgents = INT_MAX;
  nav.Build(BenchLevel(), settings);
  auto quality = static_cast<AvoidanceQuality>(state.range(1));
  std::vector<NavMeshAgent*> agents = SpawnCrossers(engine, static_cast<int>(state.range(0)), quality);
  engine.RunFrames(kWarmUpFrames, kFrame);
  for (auto _ : state) {
    switch (timed) {
      case Timed::Crowd: nav.crowd()->update(kFrame, nullptr); break;
      case Timed::Layer: nav.Animate(kFrame); break;
      case Timed::Frame: engine.RunFrame(kFrame); break;
    }
  }
  state.counters["agents"] = static_cast<double>(nav.agentCount());
  // Agents still waiting for a path: one crowd's search budget is shared by all its agents.
  state.counters["pending"] = static_cast<double>(
      std::count_if(agents.begin(), agents.end(), [](const NavMeshAgent* a) { return a->pathPending(); }));
  state.counters["regions"] = nav.regions() ? nav.regions()->regionCount() : 1;
  state.counters["poses"] = PoseHash(agents);
  if (nav.regions()) state.counters["borderCopies"] = nav.regions()->ghostCount();
}

void CrowdArgs(benchmark::internal::Benchmark* b) {
  for (int quality : {0, 1, 3})
    for (int agents : {100, 500, 1000}) b->Args({agents, quality, 1, 1});
  b->ArgNames({"agents", "avoidance", "threads", "regions"})
      ->Iterations(kMeasuredFrames)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMicrosecond);
}

// Crowds of 1,000 and 5,000 agents with low avoidance: the layer's step in
// one crowd and in regions, on 1 and 4 threads, against dtCrowd's own
// update of the same agents in one crowd.
void LargeCrowdArgs(benchmark::internal::Benchmark* b) {
  for (int agents : {1000, 5000}) {
    b->Args({agents, 1, 1, 0});
    b->Args({agents, 1, 1, 1});
    b->Args({agents, 1, 4, 1});
  }
  b->ArgNames({"agents", "avoidance", "threads", "regions"})
      ->Iterations(kMeasuredFrames / 4)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMicrosecond);
}

void BM_DetourCrowdUpdate(benchmark::State& s) { CrowdBench(s, Timed::Crowd); }
void BM_NavigationStep(benchmark::State& s) { CrowdBench(s, Timed::Layer); }
void BM_EngineFrameWithAgents(benchmark::State& s) { CrowdBench(s, Timed::Frame); }
BENCHMARK(BM_DetourCrowdUpdate)->Apply(CrowdArgs);
BENCHMARK(BM_NavigationStep)->Apply(CrowdArgs);
BENCHMARK(BM_EngineFrameWithAgents)->Apply(CrowdArgs);
void BM_LargeDetourCrowdUpdate(benchmark::State& s) { CrowdBench(s, Timed::Crowd); }
void BM_LargeNavigationStep(benchmark::State& s) { CrowdBench(s, Timed::Layer); }
BENCHMARK(BM_LargeDetourCrowdUpdate)
    ->Args({1000, 1, 1, 0})
    ->Args({5000, 1, 1, 0})
    ->ArgNames({"agents", "avoidance", "threads", "regions"})
    ->Iterations(kMeasuredFrames / 4)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargeNavigationStep)->Apply(LargeCrowdArgs);

}  // namespace
}  // namespace nox::bench
