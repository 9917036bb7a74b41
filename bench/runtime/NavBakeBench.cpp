// Navigation mesh of the shipped first level, baked from its static
// colliders as a scene load does. Run from the repository root.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/runtime/NavMeshBaker.h"
#include "engine/scenes/SceneManager.h"
#include "game/GameComponents.h"

namespace {

void BM_BakeFirstLevel(benchmark::State& state) {
  nox::Engine engine;
  auto data = std::filesystem::temp_directory_path() / "nox-bench-data";
  nox::InstallEngineRuntime(engine, {"assets", data});
  RegisterGameComponents(engine.components());
  if (!nox::SceneManager::Of(engine).LoadScene("Level 1")) {
    state.SkipWithError("Level 1 did not load (run from the repository root)");
    return;
  }
  const int wall = engine.GetSystem<nox::PhysicsWorld>()->NameToLayer("Wall");
  int polygons = 0;
  const bool cached = state.range(0) != 0;
  for (auto _ : state) {
    nox::NavMeshGeometry geometry;
    nox::NavMeshBaker::Collect(engine.activeScene(), wall, geometry);
    polygons = cached ? nox::NavigationSystem::Of(engine).Build(geometry).polygonCount
                      : nox::NavMeshBuilder::Build(geometry, {}).polygonCount;
  }
  state.counters["polygons"] = polygons;
  std::filesystem::remove_all(data);
}
// 0: Recast and Detour bake the mesh; 1: the navigation system serves it
// from its cache, as every load after the first does.
BENCHMARK(BM_BakeFirstLevel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
