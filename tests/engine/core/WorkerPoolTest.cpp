// The engine's worker pool: every index of a run is handed out exactly once,
// in ranges of at least the grain, whatever the thread count; one thread (or
// a run too small to share) stays on the calling thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/WorkerPool.h"

namespace nox::test {
namespace {

// Counts of 1 and 99 leave less than two full grains of 50, while 12345 does not divide evenly by
// 50, so the remainder is covered too.
TEST(WorkerPoolTest, EveryIndexOnceInRangesOfAtLeastTheGrain) {
  for (int threads : {1, 2, 4, 7}) {
    WorkerPool pool(threads);
    for (size_t count : {size_t{1}, size_t{99}, size_t{100}, size_t{1000}, size_t{12345}}) {
      // The counters start at zero and are atomic because ranges may run on several threads at
      // once.
      std::vector<std::atomic<int>> seen(count);
      std::atomic<int> shortRanges{0};
      pool.For(count, 50, [&](size_t begin, size_t end) {
        // Only the range that ends the run may be shorter than the grain, as it takes what is
        // left.
        if (end - begin < 50 && end != count) ++shortRanges;
        for (size_t i = begin; i < end; ++i) ++seen[i];
      });
      for (size_t i = 0; i < count; ++i) ASSERT_EQ(seen[i].load(), 1) << threads << " threads, index " << i;
      EXPECT_EQ(shortRanges.load(), 0);
    }
  }
}

TEST(WorkerPoolTest, OneThreadOrASmallRunStaysOnTheCallingThread) {
  const std::thread::id caller = std::this_thread::get_id();
  struct Case {
    int threads;
    size_t count, grain;
  };
  // One thread never shares, however long the run. With four, 199 items cannot make two ranges of
  // at least 100, so they stay whole.
  for (Case c : {Case{1, 100000, 1}, Case{4, 199, 100}}) {
    WorkerPool pool(c.threads);
    int calls = 0;
    bool elsewhere = false;
    pool.For(c.count, c.grain, [&](size_t begin, size_t end) {
      ++calls;
      elsewhere |= std::this_thread::get_id() != caller;
      EXPECT_EQ(begin, 0u);
      EXPECT_EQ(end, c.count);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(elsewhere);
  }
}

TEST(WorkerPoolTest, ThreadCountChangesBetweenRuns) {
  WorkerPool pool(4);
  std::atomic<long> sum{0};
  auto run = [&] {
    sum = 0;
    pool.For(10000, 10, [&](size_t begin, size_t end) {
      // Each range sums into a local and touches the shared atomic once. For returns only after
      // the work is done, so the total can be read right after it.
      long s = 0;
      for (size_t i = begin; i < end; ++i) s += static_cast<long>(i);
      sum += s;
    });
    return sum.load();
  };
  const long expected = 10000L * 9999L / 2;
  EXPECT_EQ(run(), expected);
  pool.SetThreads(2);
  EXPECT_EQ(pool.threads(), 2);
  EXPECT_EQ(run(), expected);
  // Zero is raised to one thread, and the same pool must still run the whole range.
  pool.SetThreads(0);
  EXPECT_EQ(pool.threads(), 1);
  EXPECT_EQ(run(), expected);
}

TEST(WorkerPoolTest, EachEngineHasItsOwnPoolOfAtMostFourThreads) {
  Engine a, b;
  EXPECT_NE(&a.workers(), &b.workers());
  EXPECT_GE(a.workers().threads(), 1);
  EXPECT_LE(a.workers().threads(), 4);
  a.workers().SetThreads(1);
  // Changing a's pool must leave b's at the default count.
  EXPECT_EQ(b.workers().threads(), WorkerPool::DefaultThreads());
}

}  // namespace
}  // namespace nox::test
