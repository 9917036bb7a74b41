// A steady frame of the shipped first level: the creature standing alone
// (pose copiers, animation, HUD), then with idle enemies far from it.
// Run from the repository root.
//
// Instruction counts, stable where times are not:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*MeasuredFrames*'
//     build/dev/bench/runtime/bench_runtime --benchmark_filter='BM_FirstLevelFrameCounted/0/600/'
// and the same with 1200 frames: the difference of the totals over 600 is
// the cost of one frame. BM_CreatureFrameCounted/600/ and /1200/ give the
// creature's own frame the same way: the level without its soldiers.
#include <benchmark/benchmark.h>

#include "FirstLevelFrameBench.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

[[gnu::noinline]] void MeasuredFrames(nox::Engine& engine, int frames) {
  for (int i = 0; i < frames; ++i) engine.RunFrame(kFrame);
}

void BM_FirstLevelFrame(benchmark::State& state) {
  nox::bench::FirstLevel level;
  if (!level.ok()) return state.SkipWithError("Level 1 did not load (run from the repository root)");
  const int enemies = static_cast<int>(state.range(0));
  level.AddIdleEnemies(enemies);
  for (auto _ : state) level.engine().RunFrame(kFrame);
  state.counters["enemies"] = enemies;
}
BENCHMARK(BM_FirstLevelFrame)->Arg(0)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

// A fixed number of frames in one call, for callgrind's toggle.
void BM_FirstLevelFrameCounted(benchmark::State& state) {
  nox::bench::FirstLevel level;
  if (!level.ok()) return state.SkipWithError("Level 1 did not load (run from the repository root)");
  level.AddIdleEnemies(static_cast<int>(state.range(0)));
  for (auto _ : state) MeasuredFrames(level.engine(), static_cast<int>(state.range(1)));
}
BENCHMARK(BM_FirstLevelFrameCounted)
    ->ArgsProduct({{0, 10}, {600, 1200}})  // ten or twenty seconds
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The creature's own steady frame: the level's soldiers removed, so only
// the creature, its camera and HUD (and the static level) are left.
void BM_CreatureFrameCounted(benchmark::State& state) {
  nox::bench::FirstLevel level;
  if (!level.ok()) return state.SkipWithError("Level 1 did not load (run from the repository root)");
  level.RemoveFighters();
  for (auto _ : state) MeasuredFrames(level.engine(), static_cast<int>(state.range(0)));
}
BENCHMARK(BM_CreatureFrameCounted)->Arg(600)->Arg(1200)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
