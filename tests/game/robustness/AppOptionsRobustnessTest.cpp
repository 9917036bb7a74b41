// Command lines a user can type: each is refused with a message naming the
// argument, or accepted with options a run can use.
#include <gtest/gtest.h>

#include <random>

#include "app/AppOptions.h"

namespace nox::test {
namespace {

using app::AppOptions;
using app::ParseOptions;

const std::vector<std::string> kWords = {"--headless", "--seconds", "--frames", "--seed", "--frame-time", "--size",
                                         "--record", "--replay", "--scene", "--data-dir", "--fps", "check-assets",
                                         "", "-1", "0", "1e308", "1e-300", "nan", "inf", "99999999999999999999",
                                         "450x800", "0x0", "x", "10", "0.016", "--", "-h"};

// Whatever was accepted gives a frame count a run can reach.
void CheckUsable(const AppOptions& o) {
  std::optional<long> n = o.FixedFrameCount();
  if (n) {
    EXPECT_GT(*n, 0);
  }
  EXPECT_GT(o.frameTime, 0.0f);
  EXPECT_GE(o.width, 16);
  EXPECT_GE(o.height, 16);
}

TEST(AppOptionsRobustnessTest, RandomCommandLinesAreRefusedOrUsable) {
  std::mt19937 random(77);
  std::uniform_int_distribution<size_t> word(0, kWords.size() - 1), length(0, 6);
  for (int i = 0; i < 3000; ++i) {
    std::vector<std::string> args(length(random));
    for (std::string& a : args) a = kWords[word(random)];
    AppOptions o;
    std::string error;
    std::string line;
    for (const std::string& a : args) line += "'" + a + "' ";
    SCOPED_TRACE(line);
    if (ParseOptions(args, o, error)) {
      CheckUsable(o);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

// Values each accepted by its own flag that together ask for more frames
// than can be counted, or for a frame time that rounds to nothing.
TEST(AppOptionsRobustnessTest, FrameCountsBeyondRangeAreRefused) {
  const std::vector<std::vector<std::string>> cases = {
      {"--seconds", "1e300"},
      {"--seconds", "1e18", "--frame-time", "0.001"},
      {"--headless", "--frame-time", "1e-300"},
      {"--frame-time", "1e-46"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    AppOptions o;
    std::string error;
    EXPECT_FALSE(ParseOptions(args, o, error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace nox::test
