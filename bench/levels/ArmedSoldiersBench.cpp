// Two teams of the shipped armed soldiers (templates/GunSoldier.json and
// templates/RifleSoldier.json, alternating) fighting on one flat navigation
// mesh, in one of two formations:
//   - blocks: two blocks of patrolling soldiers 12 units apart, facing each
//     other, so that they see, chase and shoot across the gap with the game's
//     bolts; only the front ranks come within range of an enemy;
//   - squads: squads of 2 x 2 soldiers of the two teams in a checkerboard,
//     4 units apart, in a hall (four walls, a ceiling 8 units up and a slab
//     just under the floor, all on the wall layer, where bolts end), so that
//     nearly every soldier has an enemy in range and about half as many
//     bolts as soldiers are in flight at 100, 1,000 and 5,000.
// Nobody dies (health 1e9), so the fight stays in steady state. 3 s of
// warm-up, then the measured frames of 1/60 s on the calling thread.
//
//   BM_ArmedSoldiers/N/T   N soldiers in blocks, N/2 a side, T threads for
//                          the engine's own passes (1: none besides the calling one)
//   BM_ArmedSquads/N/T     the same in squads
//
//   BM_ArmedSoldiersCounted/N/F, BM_ArmedSquadsCounted/N/F   N soldiers on
//                          one thread, F frames in one call, for callgrind's toggle:
//     valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*MeasuredFrames*'
//       build/dev/bench/levels/nox_levels_bench --benchmark_filter='BM_ArmedSoldiersCounted/1000/60/'
//   and the same with 120 frames: the difference of the totals over 60 is
//   the cost of one frame (squads at 5,000: 10 and 20 frames, over 10).
//
//   BM_ArmedSquadsMemory/N  resident memory of the squads after 5 s of
//                          fighting, one case per process.
//
// Counters: frame_median_ms, bolts (mean in flight, counted every tenth
// measured frame: the count walks every object), walking (mean number of
// soldiers whose agent moves, counted with the bolts), hits/s (damage taken
// by any soldier, per second of game time), alerted (soldiers alerted or
// chasing at the end), allocs/frame, and of the last physics step:
// colliders, trigger candidate pairs, trigger overlaps and reports.
// Run it under `perf record -g` to split the frame into its systems.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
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
#include "support/BenchMemory.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSpacing = 2.5f;
constexpr float kGap = 12.0f;

// Where the two teams stand. Blocks: two blocks facing each other across the
// gap, so only their front ranks meet. Squads: square squads of the two teams
// in a checkerboard inside four walls, so nearly every soldier has an enemy
// in range, and bolts that leave the crowd end on a wall within a few units.
enum class Formation { Blocks, Squads };

// A squad is kSquadSide x kSquadSide soldiers kSpacing apart, and squads
// stand kSquadGap apart: every soldier is within a range volume's radius (7)
// of the next squads, which are of the other team, and each has room
// to walk its patrol and chase without crowding into the next squad.
constexpr int kSquadSide = 2;
constexpr float kSquadGap = 4.0f;
constexpr float kCeiling = 8.0f;
constexpr int kWaves = 180;
constexpr float kWallMargin = 6.0f;

struct Battle {
  Battle(int soldiers, int threads, Formation formation = Formation::Blocks) {
    engine.workers().SetThreads(threads);
    nox::RuntimeOptions options;
    options.assetRoot = NOX_ASSET_ROOT;
    nox::InstallEngineRuntime(engine, options);
    RegisterGameComponents(engine.components());
    nox::AssetDatabase& db = nox::AssetDatabase::Of(engine);
    gun = db.LoadOrThrow<nox::Template>("templates/GunSoldier.json");
    rifle = db.LoadOrThrow<nox::Template>("templates/RifleSoldier.json");
    if (formation == Formation::Blocks) Blocks(soldiers);
    else Squads(soldiers);
  }

  void Blocks(int soldiers) {
    const int perSide = soldiers / 2;
    const int columns = std::max(1, static_cast<int>(std::sqrt(static_cast<float>(perSide) * 1.5f)));
    const int rows = (perSide + columns - 1) / columns;
    const float width = static_cast<float>(columns) * kSpacing, depth = static_cast<float>(rows) * kSpacing;
    Ground(width + 20.0f, 2.0f * depth + kGap + 20.0f);
    for (int side = 0; side < 2; ++side) {
      const float toward = side == 0 ? 1.0f : -1.0f;
      for (int i = 0; i < perSide; ++i) {
        const float x = (static_cast<float>(i % columns) - 0.5f * static_cast<float>(columns - 1)) * kSpacing;
        const float z = -toward * (0.5f * kGap + static_cast<float>(i / columns) * kSpacing);
        Soldier(i, side, {x, 0, z}, toward);
      }
    }
  }

  // An even number of squads a row, so each row holds as many of one team
  // as of the other.
  void Squads(int soldiers) {
    constexpr int perSquad = kSquadSide * kSquadSide;
    const int squads = (soldiers + perSquad - 1) / perSquad;
    const int columns = std::max(2, 2 * static_cast<int>(std::ceil(0.5f * std::sqrt(static_cast<float>(squads)))));
    const int rows = (squads + columns - 1) / columns;
    const float pitch = static_cast<float>(kSquadSide - 1) * kSpacing + kSquadGap;
    const float width = static_cast<float>(columns) * pitch, depth = static_cast<float>(rows) * pitch;
    Walls(width + 2.0f * kWallMargin, depth + 2.0f * kWallMargin);
    Ground(width + 2.0f * kWallMargin, depth + 2.0f * kWallMargin);
    Hall(width + 2.0f * kWallMargin, depth + 2.0f * kWallMargin);
    // Soldiers come in waves one frame apart, over 3 s (a rifle's burst and
    // pause, several gun cooldowns), so that the weapons' timers, started as
    // each soldier comes, spread their shots over the frames.
    for (int wave = 0; wave < kWaves; ++wave) {
      for (int i = wave; i < soldiers; i += kWaves) {
        const int squad = i / perSquad, member = i % perSquad;
        const int column = squad % columns, row = squad / columns;
        const int side = (column + row) % 2;
        const float x = (static_cast<float>(column) - 0.5f * static_cast<float>(columns - 1)) * pitch +
                        (static_cast<float>(member % kSquadSide) - 0.5f * static_cast<float>(kSquadSide - 1)) * kSpacing;
        const float z = (static_cast<float>(row) - 0.5f * static_cast<float>(rows - 1)) * pitch +
                        (static_cast<float>(member / kSquadSide) - 0.5f * static_cast<float>(kSquadSide - 1)) * kSpacing;
        Soldier(i, side, {x, 0, z}, side == 0 ? 1.0f : -1.0f);
      }
      engine.RunFrame(kFrame);
    }
  }

  // Soldier `i` of team `side`, alternately a gun and a rifle soldier,
  // facing along z and patrolling 1.5 units along x.
  void Soldier(int i, int side, nox::Vector3 at, float toward) {
    const nox::Template& t = i % 2 ? *rifle : *gun;
    nox::SceneObject& s = t.Instantiate(engine, at, nox::Quaternion::LookRotation({0, 0, toward}));
    auto* health = s.GetComponent<HealthController>();
    health->Team = 1 + side;
    health->MaxHealth = 1e9f;
    health->OnDamage += [this](float, nox::Vector3) { ++hits; };
    s.GetComponent<nox::AiMovement>()->patrolPoints = {at, {at.x + 1.5f, 0, at.z}};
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

  // Four walls along the edges of a `width` x `depth` floor, up to the ceiling.
  void Walls(float width, float depth) {
    nox::PhysicsWorld& physics = *engine.GetSystem<nox::PhysicsWorld>();
    const float x = 0.5f * width, z = 0.5f * depth, y = 0.5f * kCeiling, height = kCeiling + 1.0f;
    const struct {
      nox::Vector3 at, size;
    } walls[] = {{{x, y, 0}, {1, height, depth}},
                 {{-x, y, 0}, {1, height, depth}},
                 {{0, y, z}, {width, height, 1}},
                 {{0, y, -z}, {width, height, 1}}};
    for (const auto& w : walls) {
      nox::SceneObject& wall = engine.CreateObject("Wall");
      wall.layer = physics.NameToLayer("Wall");
      wall.isStatic = true;
      wall.transform().SetPosition(w.at);
      wall.AddComponent<nox::BoxCollider>().SetSize(w.size);
    }
  }

  // A ceiling and, just under the ground's top, a slab on the wall layer, so
  // that bolts shot upward or downward end there as on the walls. Made after
  // the navigation mesh and not static, so the mesh does not see them.
  void Hall(float width, float depth) {
    nox::PhysicsWorld& physics = *engine.GetSystem<nox::PhysicsWorld>();
    const struct {
      float y, height;
    } slabs[] = {{kCeiling + 0.5f, 1.0f}, {-0.55f, 0.9f}};
    for (const auto& s : slabs) {
      nox::SceneObject& slab = engine.CreateObject("Slab");
      slab.layer = physics.NameToLayer("Wall");
      slab.transform().SetPosition({0, s.y, 0});
      slab.AddComponent<nox::BoxCollider>().SetSize({width, s.height, depth});
    }
  }

  long long Alerted() const {
    long long n = 0;
    if (const auto* ai = engine.GetSystem<nox::AiWorld>())
      for (const nox::AiVision* v : ai->visions()) n += v->state() != nox::AiState::Patrol;
    return n;
  }

  long hits = 0;
  nox::Engine engine;
  std::shared_ptr<nox::Template> gun, rifle;
  bool ok = false;
};

constexpr int kBoltCountInterval = 10;

[[gnu::noinline]] void MeasuredFrames(nox::Engine& engine, int frames) {
  for (int i = 0; i < frames; ++i) engine.RunFrame(kFrame);
}

// Soldiers whose agent moves this frame.
double Walking(nox::Engine& engine) {
  double n = 0;
  for (const nox::NavMeshAgent* agent : engine.FindObjectsOfType<nox::NavMeshAgent>())
    n += agent->velocity().magnitude() > 0.1f;
  return n;
}

void Fight(benchmark::State& state, Formation formation) {
  Battle battle(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), formation);
  if (!battle.ok) {
    state.SkipWithError("the navigation mesh did not build");
    return;
  }
  battle.engine.RunSeconds(3.0f, kFrame);
  std::vector<double> frames;
  frames.reserve(1 << 16);
  const long hitsBefore = battle.hits;
  double bolts = 0, walking = 0;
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
      walking += Walking(battle.engine);
      ++counts;
      state.ResumeTiming();
    }
  }
  const double n = static_cast<double>(state.iterations());
  std::nth_element(frames.begin(), frames.begin() + frames.size() / 2, frames.end());
  state.counters["frame_median_ms"] = frames[frames.size() / 2];
  state.counters["bolts"] = counts ? bolts / static_cast<double>(counts) : 0.0;
  state.counters["walking"] = counts ? walking / static_cast<double>(counts) : 0.0;
  state.counters["hits/s"] = static_cast<double>(battle.hits - hitsBefore) / (n * kFrame);
  state.counters["alerted"] = static_cast<double>(battle.Alerted());
  state.counters["allocs/frame"] = static_cast<double>(allocs) / n;
  state.counters["threads"] = static_cast<double>(battle.engine.workers().threads());
  const nox::PhysicsStats& stats = battle.engine.GetSystem<nox::PhysicsWorld>()->stats();
  state.counters["colliders"] = static_cast<double>(stats.colliders);
  state.counters["candidates"] = static_cast<double>(stats.triggerCandidates);
  state.counters["overlaps"] = static_cast<double>(stats.triggerPairs);
  state.counters["reports"] = static_cast<double>(stats.reports);
}

void BM_ArmedSoldiers(benchmark::State& state) { Fight(state, Formation::Blocks); }
BENCHMARK(BM_ArmedSoldiers)->ArgsProduct({{100, 1000}, {1, 4}})->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArmedSoldiers)->ArgsProduct({{5000}, {1, 4}})->Iterations(120)->Unit(benchmark::kMillisecond);

void BM_ArmedSquads(benchmark::State& state) { Fight(state, Formation::Squads); }
BENCHMARK(BM_ArmedSquads)->ArgsProduct({{100, 1000}, {1, 4}})->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArmedSquads)->ArgsProduct({{5000}, {1, 4}})->Iterations(240)->Unit(benchmark::kMillisecond);

// A fixed number of frames in one call after the same warm-up, on one thread.
void Counted(benchmark::State& state, Formation formation) {
  Battle battle(static_cast<int>(state.range(0)), 1, formation);
  if (!battle.ok) {
    state.SkipWithError("the navigation mesh did not build");
    return;
  }
  battle.engine.RunSeconds(3.0f, kFrame);
  for (auto _ : state) MeasuredFrames(battle.engine, static_cast<int>(state.range(1)));
}

void BM_ArmedSoldiersCounted(benchmark::State& state) { Counted(state, Formation::Blocks); }
BENCHMARK(BM_ArmedSoldiersCounted)
    ->ArgsProduct({{1000}, {60, 120}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_ArmedSquadsCounted(benchmark::State& state) { Counted(state, Formation::Squads); }
BENCHMARK(BM_ArmedSquadsCounted)->ArgsProduct({{100, 1000}, {60, 120}})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArmedSquadsCounted)->ArgsProduct({{5000}, {10, 20}})->Iterations(1)->Unit(benchmark::kMillisecond);

// Resident memory of the squads' battle after the warm-up and two more
// seconds of fighting. The peak covers all the process ran before, so run
// one case per process for its own, e.g. --benchmark_filter='BM_ArmedSquadsMemory/5000'.
void BM_ArmedSquadsMemory(benchmark::State& state) {
  using nox::bench::HeapMiB, nox::bench::PeakResidentMiB, nox::bench::ResidentMiB;
  const double before = ResidentMiB();
  for (auto _ : state) {
    Battle battle(static_cast<int>(state.range(0)), 1, Formation::Squads);
    if (!battle.ok) return state.SkipWithError("the navigation mesh did not build");
    battle.engine.RunSeconds(5.0f, kFrame);
    state.counters["resident_MiB"] = ResidentMiB();
    state.counters["added_MiB"] = ResidentMiB() - before;
    state.counters["heap_MiB"] = HeapMiB();
    state.counters["peak_MiB"] = PeakResidentMiB();
    state.counters["bolts"] = static_cast<double>(battle.engine.FindObjectsOfType<Bolt>().size());
  }
}
BENCHMARK(BM_ArmedSquadsMemory)->Arg(1000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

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
