// Frames with playing voices allocate nothing: the voice table is fixed and
// the frame's list of started clips keeps its storage.
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include "AudioTest.h"

namespace nox::test {
namespace {

class AudioAllocationTest : public AudioTest {};

TEST_F(AudioAllocationTest, SteadyFramesWithMovingVoicesAllocateNothing) {
  if (!AllocationCounter::kCounts) GTEST_SKIP() << "the sanitizer build keeps its own allocator";
  Listener({0, 0, 0});
  AudioSource& hum = Source(longClip, {5, 0, 0});
  hum.spatial = true;
  hum.loop = true;
  hum.Play();
  AudioSource& shots = Source(shot, {-3, 0, 2});
  shots.spatial = true;
  shots.Play();
  Frames(30);  // the first voices end, the lists reach their size
  AllocationCounter::allocations = 0;
  AllocationCounter::counting = true;
  for (int i = 0; i < 120; ++i) {
    hum.transform().SetPosition({5.0f + 0.2f * static_cast<float>(i % 50), 0, 0});
    if (i % 20 == 0) shots.Play();  // a voice starts and a slot is taken again
    Frame();
  }
  AllocationCounter::counting = false;
  EXPECT_EQ(AllocationCounter::allocations, 0);
  EXPECT_TRUE(hum.isPlaying());
}

}  // namespace
}  // namespace nox::test
