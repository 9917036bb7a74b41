#include "engine/gfx/DepthSlices.h"

#include <gtest/gtest.h>

namespace nox::test {
namespace {

// Within a round each frame's depth range lies wholly nearer than those of
// the frames before it, so what they left can never hide it; the round
// starts again after the nearest slice, and the ranges together cover the
// whole depth range once.
TEST(DepthSlicesTest, EachFrameOfARoundDrawsNearerThanTheOnesBefore) {
  DepthSlices slices;
  for (int round = 0; round < 3; ++round) {
    float farthestLeft = 1.0f, covered = 0.0f;
    for (int i = 0; i < DepthSlices::kSlices; ++i) {
      const DepthSlices::Frame f = slices.Next(640, 480);
      EXPECT_EQ(f.slice, i);
      EXPECT_EQ(f.restart, i == 0);
      EXPECT_EQ(f.whole, round == 0 && i == 0);  // the buffer's first depth is unknown
      EXPECT_LE(f.farDepth, farthestLeft);
      EXPECT_LT(f.nearDepth, f.farDepth);
      farthestLeft = f.nearDepth;
      covered += f.farDepth - f.nearDepth;
    }
    EXPECT_EQ(farthestLeft, 0.0f);
    EXPECT_FLOAT_EQ(covered, 1.0f);
  }
}

// A frame drawn with the whole depth range, or a buffer of another size,
// leaves depth anywhere: the next frame starts a round with a whole reset.
TEST(DepthSlicesTest, AfterAWholeRangeFrameOrANewSizeTheRoundStartsWithAWholeReset) {
  struct Case {
    const char* name;
    bool forget;
    int width;
  };
  const Case cases[] = {{"whole range", true, 640}, {"new size", false, 320}, {"neither", false, 640}};
  for (const Case& c : cases) {
    DepthSlices slices;
    slices.Next(640, 480);
    slices.Next(640, 480);
    if (c.forget) slices.Forget();
    const DepthSlices::Frame f = slices.Next(c.width, 480);
    const bool anew = c.forget || c.width != 640;
    EXPECT_EQ(f.whole, anew) << c.name;
    EXPECT_EQ(f.slice, anew ? 0 : 2) << c.name;
    EXPECT_EQ(f.farDepth, anew ? 1.0f : 1.0f - 2.0f / DepthSlices::kSlices) << c.name;
  }
}

}  // namespace
}  // namespace nox::test
