// Cost of the frame loop itself: every-frame calls and waiting routines.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Engine.h"

#include "support/BenchAllocations.h"

namespace {

// The override does next to nothing, so ns/item comes out as mostly the engine's cost of reaching
// one Update.
struct Ticker : nox::Behaviour {
  int ticks = 0;
  void Update() override { ++ticks; }
};

struct Waiter : nox::Behaviour {
  nox::Routine Wait() {
    // A wait of 1000 s spans about a million measured frames of 0.001 s, so the routines stay
    // suspended rather than resuming; the loop starts another wait if one does run out.
    for (;;) co_await nox::WaitForSeconds{1000.0f};
  }
};

void RunFrames(benchmark::State& state, nox::Engine& engine, int perFrameItems) {
  engine.RunFrames(3, 1.0f / 60.0f);  // settle: starts, list growth
  // Read after the settling frames, so allocations from setup and first starts stay out of
  // allocs/frame.
  long before = g_allocations.load();
  long frames = 0;
  for (auto _ : state) {
    engine.RunFrame(0.001f);  // shorter than a physics step: only the frame's own work
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
  // Rate plus invert gives elapsed seconds divided by frames * perFrameItems: 100 frames of 10,000
  // items in 0.01 s yield 1e-8, that is 10 ns per item.
  state.counters["ns/item"] = benchmark::Counter(static_cast<double>(frames) * perFrameItems,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameWithUpdates(benchmark::State& state) {
  nox::Engine engine;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) engine.CreateObject("t").AddComponent<Ticker>();
  RunFrames(state, engine, n);
}
BENCHMARK(BM_FrameWithUpdates)->Arg(10000);

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
  nox::Engine engine;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto& w = engine.CreateObject("w").AddComponent<Waiter>();
    w.StartRoutine(w.Wait());
  }
  RunFrames(state, engine, n);
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(10000);

// Idle behaviours (no frame callbacks) must not cost anything per frame.
void BM_FrameWithIdleBehaviours(benchmark::State& state) {
  nox::Engine engine;
  const int n = static_cast<int>(state.range(0));
  // Wait() is never started here, which is the only difference from the waiting-routine case.
  for (int i = 0; i < n; ++i) engine.CreateObject("w").AddComponent<Waiter>();
  RunFrames(state, engine, n);
}
BENCHMARK(BM_FrameWithIdleBehaviours)->Arg(10000);

}  // namespace
