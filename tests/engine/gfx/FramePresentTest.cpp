#include <vector>

#include "GlTest.h"

namespace nox::test {
namespace {

// With a presenter, a frame is shown at the start of the next Draw (before
// that frame draws), or by PresentPending, and never twice.
TEST_F(GlTest, AFrameIsShownBeforeTheNextOneDrawsAndOnlyOnce) {
  LookAtOrigin();
  std::vector<uint64_t> shownAfter;  // frames drawn when each present came
  graphics->SetPresenter([&] { shownAfter.push_back(graphics->framesDrawn()); });
  graphics->PresentPending();
  EXPECT_TRUE(shownAfter.empty());  // nothing drawn yet
  Frame();
  EXPECT_TRUE(shownAfter.empty());
  Frame();
  Frame();
  EXPECT_EQ(shownAfter, (std::vector<uint64_t>{1, 2}));
  graphics->PresentPending();
  graphics->PresentPending();
  EXPECT_EQ(shownAfter, (std::vector<uint64_t>{1, 2, 3}));
  // Without one the caller shows its frames, and nothing is kept back.
  graphics->SetPresenter({});
  Frame();
  graphics->PresentPending();
  EXPECT_EQ(shownAfter.size(), 3u);
}

// The frame is laid out before the last one is shown, but nothing of it is
// drawn until then: what is shown is the last frame as it was finished.
TEST_F(GlTest, AFrameShownIsTheLastOneWholeNotTheNextOneBegun) {
  LookAtOrigin();
  std::vector<Rgba> shown;
  std::vector<uint8_t> read;
  graphics->SetPresenter([&] {
    graphics->target()->ReadPixels(read);
    shown.push_back({read[0], read[1], read[2], read[3]});
  });
  picture.view.clear = Color::red();
  Frame();
  picture.view.clear = Color::blue();
  Frame();
  graphics->PresentPending();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(IsRed(shown[0])) << shown[0].r << " " << shown[0].g << " " << shown[0].b;
  EXPECT_GT(shown[1].b, 200);
  EXPECT_LT(shown[1].r, 60);
}

}  // namespace
}  // namespace nox::test
