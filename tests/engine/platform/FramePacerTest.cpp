#include "engine/platform/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/FpsCounter.h"

namespace nox {
namespace {

// A fake clock: work advances it by hand, sleeping advances it exactly.
struct FakeTime {
  double now = 100.0;
  std::vector<double> sleeps;
  FramePacer Pacer() {
    return FramePacer([this] { return now; },
                      [this](double s) {
                        sleeps.push_back(s);
                        now += s;
                      });
  }
};

TEST(FramePacer, HoldsTheTargetRateWhenFramesAreFast) {
  FakeTime t;
  FramePacer pacer = t.Pacer();
  EXPECT_EQ(pacer.Tick(60), 0.0);
  for (int i = 0; i < 120; ++i) {
    t.now += 0.004;  // the frame's work
    EXPECT_NEAR(pacer.Tick(60), 1.0 / 60.0, 1e-9);
  }
  EXPECT_NEAR(t.now, 100.0 + 2.0, 1e-6);
}

TEST(FramePacer, AFrameALittleLateIsMadeUpByTheNext) {
  FakeTime t;
  FramePacer pacer = t.Pacer();
  pacer.Tick(50);
  t.now += 0.03;  // 10 ms over the 20 ms period
  EXPECT_NEAR(pacer.Tick(50), 0.03, 1e-9);
  t.now += 0.001;
  EXPECT_NEAR(pacer.Tick(50), 0.01, 1e-9);  // back on the 20 ms grid
  t.now += 0.001;
  EXPECT_NEAR(pacer.Tick(50), 0.02, 1e-9);
}

TEST(FramePacer, SlowFramesAreNotDelayedAndAStallDoesNotCauseABurst) {
  FakeTime t;
  FramePacer pacer = t.Pacer();
  pacer.Tick(60);
  t.now += 0.5;  // a stall
  EXPECT_NEAR(pacer.Tick(60), 0.5, 1e-9);
  EXPECT_TRUE(t.sleeps.empty());
  // The next frame waits a full period again instead of running at once.
  t.now += 0.001;
  EXPECT_NEAR(pacer.Tick(60), 1.0 / 60.0, 1e-9);
}

TEST(FramePacer, NoTargetMeansNoWait) {
  FakeTime t;
  FramePacer pacer = t.Pacer();
  pacer.Tick(-1);
  t.now += 0.002;
  EXPECT_NEAR(pacer.Tick(-1), 0.002, 1e-9);
  EXPECT_TRUE(t.sleeps.empty());
}

TEST(FpsCounter, AveragesOverHalfSecondWindows) {
  FpsCounter fps;
  EXPECT_EQ(fps.text(), "-- fps");
  for (int i = 0; i < 29; ++i) fps.AddFrame(1.0 / 60.0);
  EXPECT_EQ(fps.fps(), 0.0);
  for (int i = 0; i < 2; ++i) fps.AddFrame(1.0 / 60.0);
  EXPECT_NEAR(fps.fps(), 60.0, 0.5);
  EXPECT_EQ(fps.text(), "60 fps");
  for (int i = 0; i < 20; ++i) fps.AddFrame(0.025);
  EXPECT_EQ(fps.text(), "40 fps");
}

}  // namespace
}  // namespace nox
