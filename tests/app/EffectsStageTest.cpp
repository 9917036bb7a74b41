/*
 * Runs the effects stage headless for 70 frames and works out from the trace when the first shot
 * and the first hit happen. The trace gives the number of bolts in flight per frame; a rise
 * against the frame before is read as a shot and a fall as a hit.
 */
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

// The stage that scripts/effect-screenshots draws from runs cleanly, and its
// first shots and hits still come at the frames the script names.
TEST(EffectsStageTest, TheStagesShotsAndHitsComeAtTheScreenshotsFrames) {
  test::ScratchDir scratch("effects-stage");
  AppOptions options;
  std::string error;
  const std::string trace = (scratch.path() / "trace.jsonl").string();
  ASSERT_TRUE(ParseOptions({"--headless", "--assets", "tests/data/effects", "--scene", "Effects Stage", "--frames",
                            "70", "--trace", trace, "--data-dir", (scratch.path() / "data").string()},
                           options, error))
      << error;
  std::ostringstream out, err;
  AppRunner runner(options, out, err);
  ASSERT_EQ(runner.Run(), 0) << err.str();
  EXPECT_EQ(err.str(), "") << "the run logs nothing";

  std::vector<int> bolts;
  std::istringstream lines(test::ReadFile(trace));
  for (std::string line; std::getline(lines, line);) bolts.push_back(json::parse(line)["bolts"].get<int>());
  ASSERT_EQ(bolts.size(), 70u);
  int firstShot = -1, firstHit = -1;
  // Starts at 1 because each count is compared with the one before. Frames are numbered from 1 and
  // the vector from 0, hence the + 1: a first rise from bolts[47] to bolts[48] is frame 49.
  for (size_t f = 1; f < bolts.size(); ++f) {
    if (firstShot < 0 && bolts[f] > bolts[f - 1]) firstShot = static_cast<int>(f) + 1;
    if (firstHit < 0 && bolts[f] < bolts[f - 1]) firstHit = static_cast<int>(f) + 1;
  }
  EXPECT_EQ(firstShot, 49) << "muzzle-flash.png";
  EXPECT_EQ(firstHit, 60) << "hit-flash.png is frame 61, the frame after the hit";
}

}  // namespace
}  // namespace nox::app
