/*
 * Checks two static functions of the bar on plain numbers, without an engine: the seconds text and
 * the pulse.
 */
#include <gtest/gtest.h>

#include "game/hud/UI_LifetimeBar.h"

namespace {

TEST(LifetimeBarText, ShowsRemainingSecondsRoundedUpSaveTheLastTenth) {
  // The player reports the clock plus 0.9; the bar cuts toward zero.
  struct Case {
    float clock;
    const char* text;
  } cases[] = {
      {4.2f, "5s"}, {4.05f, "4s"}, {0.05f, "0s"}, {0.0f, "0s"}, {0.2f, "1s"},
      {9.15f, "10s"}, {-0.016f, "0s"}, {-0.3f, "0s"}, {-2.0f, "-1s"},
  };
  // The sum is cut, so 4.05 gives 4.95 and "4s", while 9.15 gives 10.05 and "10s".
  for (const auto& c : cases) EXPECT_EQ(UI_LifetimeBar::SecondsText(c.clock + 0.9f), c.text) << c.clock;
}

TEST(LifetimeBarText, HugeValuesDoNotOverflow) {
  EXPECT_EQ(UI_LifetimeBar::SecondsText(1e30f).back(), 's');
  EXPECT_EQ(UI_LifetimeBar::SecondsText(-1e30f).front(), '-');
}

TEST(LifetimeBarPulse, RunsFromTheCriticalShareDownFasterAsItEmpties) {
  struct Case {
    float share;
    bool on;
    float speed;
  } cases[] = {
      {1.0f, false, 1.0f}, {0.51f, false, 1.0f}, {0.5f, true, 0.5f}, {0.25f, true, 1.0f},
      {0.125f, true, 2.0f}, {0.05f, true, 5.0f}, {0.0f, false, 1.0f},
  };
  for (const auto& c : cases) {
    // With the critical share at 0.5 the expected speed is 0.25 / share, so 0.125 gives 2; an
    // empty bar is off at speed 1.
    auto p = UI_LifetimeBar::PulseFor(c.share, 0.5f);
    EXPECT_EQ(p.on, c.on) << c.share;
    EXPECT_FLOAT_EQ(p.speed, c.speed) << c.share;
  }
}

}  // namespace
