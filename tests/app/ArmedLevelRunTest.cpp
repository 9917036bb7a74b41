#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/AppRunner.h"
#include "support/Files.h"

namespace nox::app {
namespace {

namespace fs = std::filesystem;

bool HasEvent(const nlohmann::json& line, const std::string& event) {
  if (!line.contains("events")) return false;
  for (const auto& e : line["events"])
    if (e == event) return true;
  return false;
}

// The shipped game from its boot scene, with the consent already given, and
// nobody at the controls: the gate guard sees the creature, chases and
// shoots at it; the creature dies by the bolts or, at the latest, when its
// life clock runs out, and the level is loaded again.
TEST(ArmedLevelRunTest, SoldiersShootTheCreatureDeadAndTheLevelReloads) {
  test::ScratchDir scratch{"armed-run"};
  const fs::path dir = scratch.path();
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "settings.json") << R"({"ints": {"agree_privacy_policy": 1}})";
  AppOptions options;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--headless", "--frames", "720", "--seed", "3", "--trace", (dir / "run.jsonl").string(),
                            "--data-dir", (dir / "data").string()},
                           options, error))
      << error;
  std::ostringstream out, err;
  AppRunner runner(options, out, err);
  ASSERT_EQ(runner.Run(), 0) << err.str();

  std::istringstream trace(test::ReadFile(dir / "run.jsonl"));
  std::vector<int> loads;
  int death = -1, maxAlerted = 0, maxBolts = 0;
  double healthAfterReload = -1;
  for (std::string text; std::getline(trace, text);) {
    const nlohmann::json line = nlohmann::json::parse(text);
    const int frame = line["frame"];
    if (HasEvent(line, "scene loaded: Level 1")) loads.push_back(frame);
    if (loads.size() == 1 && death < 0) {
      maxAlerted = std::max(maxAlerted, line.value("alerted", 0));
      maxBolts = std::max(maxBolts, line.value("bolts", 0));
    }
    if (HasEvent(line, "death") && death < 0) {
      death = frame;
      EXPECT_TRUE(line["health"].get<double>() <= 0.0 || line["clock"].get<double>() <= 0.0) << text;
    }
    if (loads.size() == 2 && frame == loads[1] + 10) healthAfterReload = line.value("health", -1.0);
  }
  ASSERT_GE(loads.size(), 2u) << "the level was not loaded again after the death";
  EXPECT_GE(maxAlerted, 1);
  EXPECT_GE(maxBolts, 1);
  ASSERT_GT(death, loads[0]);
  // Not in the first second, and no later than the 5 s clock's end.
  EXPECT_GT(death - loads[0], 60);
  EXPECT_LE(death - loads[0], 5 * 60 + 1);
  EXPECT_GE(loads[1] - death, 3 * 60 - 2);
  EXPECT_EQ(healthAfterReload, 60.0) << "the reloaded level's creature starts with its health";
}

}  // namespace
}  // namespace nox::app
