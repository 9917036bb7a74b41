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

}  // namespace
}  // namespace nox::test
