// Reloading the shipped first level, as the level manager does after the
// creature's death: the old level goes and the new one is built, its
// navigation mesh included. Run from the repository root.
#include <benchmark/benchmark.h>

#include "FirstLevelFrameBench.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/scenes/SceneManager.h"

namespace {

void BM_ReloadFirstLevel(benchmark::State& state) {
  nox::bench::FirstLevel level;
  if (!level.ok()) return state.SkipWithError("Level 1 did not load (run from the repository root)");
  nox::Engine& engine = level.engine();
  auto& scenes = nox::SceneManager::Of(engine);
  for (auto _ : state) {
    if (!scenes.LoadScene("Level 1")) return state.SkipWithError("the reload failed");
  }
  state.counters["bakes"] = nox::NavigationSystem::Of(engine).meshCache().bakes();
}
BENCHMARK(BM_ReloadFirstLevel)->Unit(benchmark::kMillisecond);

}  // namespace
