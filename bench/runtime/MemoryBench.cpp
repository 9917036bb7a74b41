// Resident memory of the shipped first level, alone and beside a field of
// 1,000 or 5,000 gun soldiers, after two seconds of frames. The process's
// peak covers everything it ran before, so run one case per process for its
// own peak, e.g. --benchmark_filter='BM_Memory/5000'. Run from the
// repository root.
#include <benchmark/benchmark.h>

#include "FirstLevelFrameBench.h"
#include "support/BenchMemory.h"

namespace {

using nox::bench::HeapMiB;
using nox::bench::PeakResidentMiB;
using nox::bench::ResidentMiB;

void BM_Memory(benchmark::State& state) {
  const int fighters = static_cast<int>(state.range(0));
  const double before = ResidentMiB();
  for (auto _ : state) {
    nox::bench::FirstLevel level;
    if (!level.ok()) return state.SkipWithError("Level 1 did not load (run from the repository root)");
    if (fighters > 0) level.AddFighterField(fighters);
    state.counters["resident_MiB"] = ResidentMiB();
    state.counters["added_MiB"] = ResidentMiB() - before;
    state.counters["heap_MiB"] = HeapMiB();
    state.counters["peak_MiB"] = PeakResidentMiB();
  }
}
BENCHMARK(BM_Memory)->Arg(0)->Arg(1000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
