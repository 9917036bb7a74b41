/*
 * Lets the bot play whole runs in this process and judges them by the text they print. Play runs
 * one seed to its end and returns the bot's lines. One test searches those lines for the
 * milestones of a finished level, over several seeds; the other compares two runs of one seed.
 */
#include <sstream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/AppRunner.h"
#include "support/EngineTest.h"
#include "support/Files.h"

namespace nox::app {
namespace {

// The bot plays the shipped level headless, through the joystick alone.
class AutopilotTest : public ::testing::TestWithParam<int> {
 protected:
  // The bot's own lines (game-time stamped), without the run's wall-clock figures.
  std::string Play(int seed) {
    AppOptions options;
    std::string error;
    EXPECT_TRUE(ParseOptions({"--headless", "--autopilot", "--seed", std::to_string(seed), "--data-dir",
                              (scratch.path() / "data").string()},
                             options, error))
        << error;
    std::ostringstream out, err;
    AppRunner runner(options, out, err);
    EXPECT_EQ(runner.Run(), 0) << err.str();
    std::istringstream lines(out.str());
    std::string kept;
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("[", 0) == 0 || line.rfind("autopilot:", 0) == 0) kept += line + "\n";
    return kept;
  }

  // Two calls of Play in one test share this data folder, so the second run starts with whatever
  // the first left there and must still print the same lines.
  test::ScratchDir scratch{"autopilot"};
};

TEST_P(AutopilotTest, FinishesTheLevelWithTheBossAndTheLevelStartsAgain) {
  const std::string trace = Play(GetParam());
  EXPECT_NE(trace.find("] capture GateGuard"), std::string::npos) << trace;
  EXPECT_NE(trace.find("] boss capture Boss"), std::string::npos) << trace;
  EXPECT_NE(trace.find("] level complete"), std::string::npos) << trace;
  EXPECT_NE(trace.find("] level restarted"), std::string::npos) << trace;
  EXPECT_NE(trace.find("autopilot: finished"), std::string::npos) << trace;
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutopilotTest, ::testing::Values(0, 4, 6, 9));

// As a TEST_F this runs once, outside the Seeds list; GetParam has no value here, so the seed is
// written out.
TEST_F(AutopilotTest, TheSameSeedPlaysTheSameRun) {
  const std::string first = Play(2);
  EXPECT_EQ(Play(2), first);
  EXPECT_NE(first.find("] level complete"), std::string::npos) << first;
}

}  // namespace
}  // namespace nox::app
