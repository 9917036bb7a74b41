#include <malloc.h>

#include <thread>

#include "engine/runtime/EngineRuntime.h"
#include "engine/scenes/SceneManager.h"
#include "support/Files.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

size_t HeapInUse() { return mallinfo2().uordblks; }

// A level reloaded again and again (a player dying over and over) holds no
// more memory after a hundred more loads: everything the old level made goes
// with it. The first few dozen loads still grow the heap a little, by a few
// kilobytes that then stay, as pools and lists reach their working sizes; a
// leak of even a few dozen bytes a load would show over the hundred. The
// loads run on a thread of their own that ends before each measurement:
// the allocator counts the blocks a thread keeps cached for reuse as in use,
// and a thread's end hands them back, so what is left is what the game holds.
TEST_F(GameTest, AHundredReloadsOfTheFirstLevelDoNotGrowTheHeap) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizer keeps its own heap";
#endif
  ScratchDir data("reloads");
  RuntimeOptions options;
  options.dataDirectory = data.path();
  InstallEngineRuntime(engine, options);
  auto& scenes = SceneManager::Of(engine);
  auto reload = [&] {
    ASSERT_TRUE(scenes.LoadScene("Level 1"));
    Frames(5);
  };
  auto reloads = [&](int count) {
    std::thread([&] {
      for (int i = 0; i < count; ++i) reload();
    }).join();
  };
  reloads(50);
  const size_t settled = HeapInUse();
  // Objects and components live in the engine's arena, whose slabs can hide
  // a leaked slot from the heap's count: the slots in use must stay too.
  const size_t slotsSettled = engine.arena().slotsInUse();
  constexpr size_t kAllocatorNoise = 4096;
  reloads(100);
  const size_t after = HeapInUse();
  EXPECT_LE(after, settled + kAllocatorNoise) << "grew by " << (after - settled) << " bytes over 100 reloads";
  EXPECT_EQ(engine.arena().slotsInUse(), slotsSettled);
  EXPECT_EQ(Errors(), 0u);
}

}  // namespace
}  // namespace nox::test
