/*
 * Draws frames with cost measuring off and then on, and checks the frame count, the report's text
 * and the medians.
 */
#include "GlTest.h"

namespace nox::test {
namespace {

TEST_F(GlTest, FrameCostsCountOnlyWhileEnabledAndReportEveryPass) {
  FrameCosts& costs = graphics->costs();
  LookAtOrigin();
  DrawFrame();
  EXPECT_EQ(costs.frames(), 0u);  // off: marks are ignored
  costs.Enable();
  for (int i = 0; i < 3; ++i) {
    costs.BeginFrame();
    DrawFrame();
    // The present pass is marked by hand, between drawing and EndFrame.
    costs.Mark(FrameCosts::kPresent);
    costs.EndFrame();
  }
  EXPECT_EQ(costs.frames(), 3u);
  const std::string report = costs.Report();
  for (int p = 0; p < FrameCosts::kPassCount; ++p)
    EXPECT_NE(report.find(FrameCosts::Name(static_cast<FrameCosts::Pass>(p))), std::string::npos) << report;
  EXPECT_NE(report.find("over 3 frames"), std::string::npos) << report;
  // A frame's time includes its scene pass, so its median cannot be the smaller one.
  EXPECT_GE(costs.MedianFrameMs(), costs.MedianMs(FrameCosts::kScene));
}

}  // namespace
}  // namespace nox::test
