#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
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

// The autopilot's play of the shipped level is written through the input
// recorder, then replayed headless with a trace: the trace of the replay
// shows the level machinery at work.
class LevelMachineryReplayTest : public ::testing::Test {
 protected:
  int Run(const std::vector<std::string>& args) {
    AppOptions options;
    std::string error;
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--data-dir", (scratch.path() / "data").string()});
    EXPECT_TRUE(ParseOptions(all, options, error)) << error;
    std::ostringstream out, err;
    AppRunner runner(options, out, err);
    return runner.Run();
  }
  // The frames of the first play of "Level 1", up to its restart.
  std::vector<json> FirstPlay(const std::string& trace) {
    std::vector<json> frames;
    std::istringstream lines(test::ReadFile(trace));
    int loads = 0;
    for (std::string line; std::getline(lines, line);) {
      json f = json::parse(line);
      for (const auto& e : f["events"])
        if (e == "scene loaded: Level 1") ++loads;
      if (loads == 2) break;
      if (loads == 1) frames.push_back(std::move(f));
    }
    return frames;
  }
  static bool Starts(const json& e, const std::string& prefix) {
    return e.is_string() && e.get<std::string>().rfind(prefix, 0) == 0;
  }
  // The first frame index whose events hold one starting with `prefix`, or -1.
  static int FrameOf(const std::vector<json>& frames, const std::string& prefix) {
    for (size_t i = 0; i < frames.size(); ++i)
      for (const auto& e : frames[i]["events"])
        if (Starts(e, prefix)) return static_cast<int>(i);
    return -1;
  }
  static float Flat(const json& a, const json& b) {
    return std::hypot(a[0].get<float>() - b[0].get<float>(), a[2].get<float>() - b[2].get<float>());
  }

  test::ScratchDir scratch{"machinery-replay"};
};

TEST_F(LevelMachineryReplayTest, ZonesSpawnerGrenadesAndTheTapShowInTheReplayedTrace) {
  const std::string recording = (scratch.path() / "level.noxinput").string();
  const std::string trace = (scratch.path() / "trace.jsonl").string();
  ASSERT_EQ(Run({"--headless", "--autopilot", "--seed", "0", "--record", recording}), 0);
  ASSERT_EQ(Run({"--headless", "--replay", recording, "--trace", trace}), 0);
  const std::vector<json> frames = FirstPlay(trace);
  ASSERT_GT(frames.size(), 600u);

  // Every zone fires once in the play, the yard's, the gate's and the exit's among them.
  std::map<std::string, int> fired;
  for (const json& f : frames)
    for (const auto& e : f["events"])
      if (Starts(e, "zone: ")) ++fired[e.get<std::string>()];
  for (const auto& [zone, times] : fired) EXPECT_EQ(times, 1) << zone;
  for (const char* zone : {"zone: PathZone", "zone: GateZone", "zone: ExitZone"}) EXPECT_EQ(fired.count(zone), 1u) << zone;

  // The arena's start zone switches the spawner on: its count and the
  // fighters' climb; from the end zone on, no more are made.
  const int start = FrameOf(frames, "zone: ArenaStartZone");
  const int end = FrameOf(frames, "zone: ArenaEndZone");
  ASSERT_GT(start, 0);
  ASSERT_GT(end, start);
  EXPECT_EQ(frames[static_cast<size_t>(start) - 1]["spawned"], 0);
  const long long made = frames[static_cast<size_t>(end)]["spawned"];
  EXPECT_GE(made, 2) << "more than one wave";
  long long most = 0;
  for (size_t i = static_cast<size_t>(start); i < static_cast<size_t>(end); ++i)
    most = std::max(most, frames[i]["fighters"].get<long long>());
  EXPECT_GT(most, frames[static_cast<size_t>(start) - 1]["fighters"].get<long long>()) << "the spawned add to the fighters";
  for (size_t i = static_cast<size_t>(end); i < frames.size(); ++i) ASSERT_EQ(frames[i]["spawned"], made) << i;

  // A grenade flies, then bursts among the ledge's crates and throws them.
  int crates = -1;
  for (size_t i = 0; i < frames.size() && crates < 0; ++i)
    for (const auto& e : frames[i]["events"])
      if (Starts(e, "explosion at ") && e.get<std::string>().find("LooseCrate") != std::string::npos)
        crates = static_cast<int>(i);
  ASSERT_GT(crates, 0);
  EXPECT_GE(frames[static_cast<size_t>(crates) - 1]["grenades"], 1);

  // The tap at the start sends the creature's agent to the tapped ground
  // point; the creature walks there, and the tap ends close to it.
  const int tap = FrameOf(frames, "tap");
  const int tapEnd = FrameOf(frames, "tap end");
  ASSERT_GT(tap, 0);
  ASSERT_GT(tapEnd, tap);
  const json to = frames[static_cast<size_t>(tap)]["tapTo"];
  EXPECT_LT(Flat(to, json::array({0, 0, 4})), 0.05f) << to;
  EXPECT_LT(Flat(frames[static_cast<size_t>(tapEnd)]["player"], to), 1.0f);
  EXPECT_LT(Flat(frames[static_cast<size_t>(tapEnd)]["player"], to), Flat(frames[static_cast<size_t>(tap)]["player"], to) - 2.0f);
  EXPECT_FALSE(frames[static_cast<size_t>(tapEnd)].contains("tapTo"));
}

}  // namespace
}  // namespace nox::app
