#include <stb_image.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/AppOptions.h"
#include "app/AppRunner.h"
#include "support/EngineTest.h"
#include "support/Files.h"

namespace nox::app {
namespace {

namespace fs = std::filesystem;

class AppRunTest : public ::testing::Test {
 protected:
  int Run(std::vector<std::string> args, InputSource* input = nullptr) {
    AppOptions options;
    std::string error;
    EXPECT_TRUE(ParseOptions(args, options, error)) << error;
    out.str("");
    err.str("");
    AppRunner runner(options, out, err);
    runner.SetInputOverride(input);
    return runner.Run();
  }
  std::string P(const char* name) const { return (dir / name).string(); }

  test::ScratchDir scratch{"app"};
  fs::path dir = scratch.path();
  std::ostringstream out, err;
};

TEST_F(AppRunTest, ARecordedRunReplaysToTheSameTraceTwice) {
  // A drag from the joystick's base toward the upper right, lifted outside the window.
  ScriptedInput drag;
  drag.PointerDown(10, {225, 150}).PointerMove(40, {300, 260}).PointerUp(90, {500, 900});
  drag.Key(100, KeyCode::Q);
  const std::vector<std::string> level = {"--scene", "Level 1", "--data-dir", P("data")};
  auto with = [&](std::vector<std::string> args) {
    args.insert(args.end(), level.begin(), level.end());
    return args;
  };
  ASSERT_EQ(Run(with({"--headless", "--frames", "150", "--seed", "5", "--record", P("run.noxinput"), "--trace",
                      P("original.jsonl")}),
                &drag),
            0)
      << err.str();
  ASSERT_EQ(Run(with({"--headless", "--replay", P("run.noxinput"), "--trace", P("a.jsonl")})), 0) << err.str();
  ASSERT_EQ(Run(with({"--headless", "--replay", P("run.noxinput"), "--trace", P("b.jsonl")})), 0) << err.str();
  std::string original = test::ReadFile(dir / "original.jsonl");
  EXPECT_EQ(test::ReadFile(dir / "a.jsonl"), test::ReadFile(dir / "b.jsonl"));
  EXPECT_EQ(test::ReadFile(dir / "a.jsonl"), original);
  // 150 lines, the level loaded, and the drag moved the creature off its start.
  EXPECT_EQ(std::count(original.begin(), original.end(), '\n'), 150);
  EXPECT_NE(original.find("\"frame\":150,"), std::string::npos);
  EXPECT_NE(original.find("scene loaded: Level 1"), std::string::npos);
  std::string first = original.substr(original.find("\"player\":"), 40);
  std::string last = original.substr(original.rfind("\"player\":"), 40);
  EXPECT_NE(first, last);
}

TEST_F(AppRunTest, ScreenshotShowsTheHudBarAndTheDarkCreatureWithoutADisplay) {
  ASSERT_EQ(Run({"--screenshot", P("shot.png"), "--frames", "12", "--size", "270x480", "--scene", "Level 1",
                 "--data-dir", P("data")}),
            0)
      << err.str();
  EXPECT_NE(out.str().find("screenshot written to " + P("shot.png")), std::string::npos);
  int w = 0, h = 0, n = 0;
  unsigned char* png = stbi_load(P("shot.png").c_str(), &w, &h, &n, 4);
  ASSERT_TRUE(png);
  ASSERT_EQ(w, 270);
  ASSERT_EQ(h, 480);
  auto px = [&](int x, int yFromTop) { return png + (static_cast<size_t>(yFromTop) * w + x) * 4; };
  // The life clock bar: a band of its violet fill across the top of the screen.
  int violet = 0;
  for (int y = 0; y < h / 8; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = px(x, y);
      if (p[2] > 150 && p[0] > 100 && p[1] < 100) ++violet;
    }
  EXPECT_GT(violet, 1000);
  // The creature: a dark body around the screen's centre.
  int dark = 0;
  for (int y = h / 2 - 40; y < h / 2 + 40; ++y)
    for (int x = w / 2 - 30; x < w / 2 + 30; ++x) {
      unsigned char* p = px(x, y);
      if (p[0] < 40 && p[1] < 40 && p[2] < 50) ++dark;
    }
  EXPECT_GT(dark, 150);
  // Opaque everywhere, although parts of the HUD are translucent.
  bool opaque = true;
  for (int i = 0; i < w * h; ++i) opaque = opaque && png[i * 4 + 3] == 255;
  EXPECT_TRUE(opaque);
  stbi_image_free(png);
}

TEST_F(AppRunTest, FirstRunWaitsForConsentThenPlaysTheLevel) {
  ASSERT_EQ(Run({"--headless", "--frames", "30", "--trace", P("boot.jsonl"), "--data-dir", P("data")}), 0)
      << err.str();
  std::string boot = test::ReadFile(dir / "boot.jsonl");
  EXPECT_EQ(boot.find("Level 1"), std::string::npos);  // nothing loads before the player agrees
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "settings.json") << R"({"ints": {"agree_privacy_policy": 5}})";
  ASSERT_EQ(Run({"--headless", "--frames", "30", "--trace", P("agreed.jsonl"), "--data-dir", P("data")}), 0)
      << err.str();
  EXPECT_NE(test::ReadFile(dir / "agreed.jsonl").find("scene loaded: Level 1"), std::string::npos);
}

// A start in a named scene brings what the boot scene keeps alive without
// asking for consent, so a death reloads that scene.
TEST_F(AppRunTest, StartInANamedSceneReloadsItAfterADeath) {
  ScriptedInput kill;
  kill.Key(20, KeyCode::W);
  ASSERT_EQ(Run({"--headless", "--frames", "260", "--scene", "Level 1", "--data-dir", P("data"), "--trace",
                 P("named.jsonl")},
                &kill),
            0)
      << err.str();
  std::string trace = test::ReadFile(dir / "named.jsonl");
  size_t death = trace.find("\"death\"");
  ASSERT_NE(death, std::string::npos);
  EXPECT_LT(trace.find("scene loaded: Level 1"), death);
  EXPECT_NE(trace.find("scene loaded: Level 1", death), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "data" / "settings.json"));  // nobody agreed for the player
}

TEST_F(AppRunTest, UnknownStartSceneIsRefused) {
  EXPECT_EQ(Run({"--headless", "--frames", "2", "--scene", "Level 9"}), 1);
  EXPECT_NE(err.str().find("cannot start scene \"Level 9\""), std::string::npos) << err.str();
}

TEST_F(AppRunTest, BrokenReplayFileIsReportedWithItsPlace) {
  std::ofstream(dir / "bad.noxinput") << "nox-input 1\nseed 3\n1 0.016 kd Q\n2 fast\n";
  EXPECT_EQ(Run({"--headless", "--replay", P("bad.noxinput")}), 1);
  EXPECT_NE(err.str().find(P("bad.noxinput") + ":4: the frame duration"), std::string::npos) << err.str();
  EXPECT_EQ(Run({"--headless", "--replay", P("missing.noxinput")}), 1);
  EXPECT_NE(err.str().find(P("missing.noxinput") + ": cannot open"), std::string::npos) << err.str();
  EXPECT_EQ(Run({"--headless", "--frames", "2", "--trace", P("no/such/dir/t.jsonl")}), 1);
  EXPECT_NE(err.str().find("no/such/dir/t.jsonl"), std::string::npos) << err.str();
}

TEST(AppOptions, BadCommandLinesAreRefusedWithTheArgumentNamed) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--bogus"}, "unknown argument \"--bogus\""},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "bad value for --frames: \"ten\""},
      {{"--frames", "0"}, "bad value for --frames"},
      {{"--seconds", "-1"}, "bad value for --seconds"},
      {{"--size", "100"}, "bad value for --size"},
      {{"--seed", "1.5"}, "bad value for --seed"},
      {{"--seconds", "1", "--frames", "3"}, "not both"},
      {{"--record", "a", "--replay", "b"}, "cannot be used together"},
      {{"--headless", "check-assets"}, "unknown argument \"check-assets\""},
  };
  for (const Case& c : cases) {
    AppOptions o;
    std::string error;
    EXPECT_FALSE(ParseOptions(c.args, o, error)) << c.args[0];
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(AppOptions, FrameCountsFollowTheRunKind) {
  struct Case {
    std::vector<std::string> args;
    std::optional<long> frames;
  } cases[] = {
      {{}, std::nullopt},                                       // the window runs until closed
      {{"--headless"}, 600},                                    // ten seconds
      {{"--headless", "--seconds", "2"}, 120},
      {{"--headless", "--seconds", "1", "--frame-time", "0.02"}, 50},
      {{"--screenshot", "x.png"}, 30},
      {{"--screenshot", "x.png", "--frames", "3"}, 3},
      {{"--headless", "--replay", "r"}, std::nullopt},          // as long as the recording
  };
  for (const Case& c : cases) {
    AppOptions o;
    std::string error;
    ASSERT_TRUE(ParseOptions(c.args, o, error)) << error;
    EXPECT_EQ(o.FixedFrameCount(), c.frames) << (c.args.empty() ? "" : c.args.back());
  }
  AppOptions o;
  std::string error;
  ASSERT_TRUE(ParseOptions({"check-assets", "--assets", "somewhere"}, o, error));
  EXPECT_EQ(o.command, AppOptions::Command::CheckAssets);
  EXPECT_EQ(o.assetRoot, "somewhere");
}

}  // namespace
}  // namespace nox::app
