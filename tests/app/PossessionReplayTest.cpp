#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/AppRunner.h"
#include "support/EngineTest.h"
#include "support/Files.h"

namespace nox::app {
namespace {

using nlohmann::json;

// The recordings under tests/data/possession replay the possession loop on
// that folder's own scenes; each recording names its scene and folder, so
// the replay flag alone repeats it.
class PossessionReplayTest : public ::testing::Test {
 protected:
  std::vector<json> Replay(const std::string& recording) {
    AppOptions options;
    std::string error;
    const std::string trace = (scratch.path() / "trace.jsonl").string();
    EXPECT_TRUE(ParseOptions({"--headless", "--replay", recording, "--trace", trace, "--data-dir",
                              (scratch.path() / "data").string()},
                             options, error))
        << error;
    std::ostringstream out, err;
    AppRunner runner(options, out, err);
    EXPECT_EQ(runner.Run(), 0) << err.str();
    EXPECT_EQ(err.str(), "") << "the run logs nothing";
    std::vector<json> frames;
    std::istringstream lines(test::ReadFile(trace));
    for (std::string line; std::getline(lines, line);) frames.push_back(json::parse(line));
    return frames;
  }
  // The first frame at or after `from` whose events hold `event`, or -1.
  static int FrameOf(const std::vector<json>& frames, const std::string& event, int from = 0) {
    for (size_t i = static_cast<size_t>(from); i < frames.size(); ++i)
      for (const auto& e : frames[i]["events"])
        if (e == event) return static_cast<int>(i);
    return -1;
  }

  test::ScratchDir scratch{"possession-replay"};
};

TEST_F(PossessionReplayTest, TheHostFightsForTheCreatureAndFightsOnBesideItAsAFollower) {
  std::vector<json> frames = Replay("tests/data/possession/follower.noxinput");
  ASSERT_EQ(frames.size(), 660u);
  EXPECT_EQ(frames.front()["scene"], "Possession Proof");

  const int capture = FrameOf(frames, "capture");
  ASSERT_GE(capture, 0);
  const json& held = frames[static_cast<size_t>(capture)];
  EXPECT_EQ(held["hostName"], "Host");
  EXPECT_EQ(held["hostLevel"], 1);
  EXPECT_EQ(held["level"], 2);
  EXPECT_EQ(held["hud"], "victim");

  // The host's gun brings down the team-1 soldier in front of it.
  const int release = FrameOf(frames, "release", capture);
  ASSERT_GT(release, capture);
  const long long fightersAtCapture = held["fighters"];
  EXPECT_EQ(frames[static_cast<size_t>(release) - 1]["fighters"], fightersAtCapture - 1);
  EXPECT_EQ(frames[static_cast<size_t>(release) - 1]["host"], true);

  // The time in the body runs out: the creature is free, the clock refilled,
  // the level kept, and the host fights on as a follower.
  const json& freed = frames[static_cast<size_t>(release)];
  EXPECT_LT(frames[static_cast<size_t>(release) - 1]["clock"], 0.0);
  EXPECT_EQ(freed["clock"], 5);
  EXPECT_EQ(freed["level"], 2);
  EXPECT_EQ(freed["hud"], "free");
  EXPECT_EQ(FrameOf(frames, "follower", release), release);
  const json& last = frames.back();
  EXPECT_EQ(last["followers"], 1);
  EXPECT_EQ(last["fighting"], 1);
  EXPECT_EQ(last["alive"], true);
}

TEST_F(PossessionReplayTest, WhereHostsAreAbsorbedTheReleasedHostWithersAndIsRemoved) {
  std::vector<json> frames = Replay("tests/data/possession/absorb.noxinput");
  ASSERT_EQ(frames.size(), 480u);
  EXPECT_EQ(frames.front()["scene"], "Absorb Proof");
  const int capture = FrameOf(frames, "capture");
  const int release = FrameOf(frames, "release", capture);
  ASSERT_GE(capture, 0);
  ASSERT_GT(release, capture);
  EXPECT_EQ(FrameOf(frames, "follower"), -1);
  // One second of withering, then the host is gone.
  const int absorb = FrameOf(frames, "absorb", release);
  ASSERT_GT(absorb, release);
  EXPECT_EQ(absorb - release, 60);
  EXPECT_EQ(frames[static_cast<size_t>(absorb)]["fighters"], 1);
  EXPECT_LT(frames[static_cast<size_t>(absorb)]["objects"], frames[static_cast<size_t>(release)]["objects"]);
}

}  // namespace
}  // namespace nox::app
