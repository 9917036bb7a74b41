/*
 * Drives whole runs of the application from a command line and judges them by the exit status, the
 * two output streams and the files left behind. Run parses the arguments, empties the streams and
 * runs the application, so out and err speak of the latest run alone. Files go into the fixture's
 * scratch folder, where one run can use what an earlier step made: a recording to replay or a
 * settings file holding the consent. Shipped assets and docs are opened by relative path, so the
 * tests have to start in the folder that holds them. The AppOptions tests at the end parse options
 * and run nothing.
 */
#include <stb_image.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/AppOptions.h"
#include "app/AppRunner.h"
#include "support/EngineTest.h"
#include "support/Files.h"

namespace nox::app {
namespace {

namespace fs = std::filesystem;

// The test framework builds a new fixture object for each test, so streams and scratch folder are
// not shared between tests, only between the runs within one.
class AppRunTest : public ::testing::Test {
 protected:
  int Run(std::vector<std::string> args, InputSource* input = nullptr) {
    AppOptions options;
    std::string error;
    // EXPECT instead of ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns int. After a parse failure the run still goes ahead with
    // whatever options were filled in.
    EXPECT_TRUE(ParseOptions(args, options, error)) << error;
    out.str("");
    err.str("");
    AppRunner runner(options, out, err);
    // A null input means that the run has no scripted input.
    runner.SetInputOverride(input);
    return runner.Run();
  }
  std::string P(const char* name) const { return (dir / name).string(); }

  test::ScratchDir scratch{"app"};
  // Initialised from scratch, so it has to stay declared after it.
  fs::path dir = scratch.path();
  std::ostringstream out, err;
};

TEST_F(AppRunTest, ARecordedRunReplaysToTheSameTraceTwice) {
  // A drag from the joystick's base toward the upper right, lifted outside the window.
  ScriptedInput drag;
  drag.PointerDown(10, {225, 150}).PointerMove(40, {300, 260}).PointerUp(90, {500, 900});
  drag.Key(100, KeyCode::Q);
  const std::vector<std::string> level = {"--scene", "Level 1", "--data-dir", P("data")};
  // Adds the same scene and data folder to the three runs, which then differ only in the arguments
  // written out at each call.
  auto with = [&](std::vector<std::string> args) {
    args.insert(args.end(), level.begin(), level.end());
    return args;
  };
  ASSERT_EQ(Run(with({"--headless", "--frames", "150", "--seed", "5", "--record", P("run.noxinput"), "--trace",
                      P("original.jsonl")}),
                &drag),
            0)
      << err.str();
  // Neither the frame count nor the seed is passed again. The trace can match the original's 150
  // lines only if the recording supplies the run's length.
  ASSERT_EQ(Run(with({"--headless", "--replay", P("run.noxinput"), "--trace", P("a.jsonl")})), 0) << err.str();
  ASSERT_EQ(Run(with({"--headless", "--replay", P("run.noxinput"), "--trace", P("b.jsonl")})), 0) << err.str();
  std::string original = test::ReadFile(dir / "original.jsonl");
  EXPECT_EQ(test::ReadFile(dir / "a.jsonl"), test::ReadFile(dir / "b.jsonl"));
  EXPECT_EQ(test::ReadFile(dir / "a.jsonl"), original);
  // 150 lines, the level loaded, and the drag moved the creature off its start.
  EXPECT_EQ(std::count(original.begin(), original.end(), '\n'), 150);
  EXPECT_NE(original.find("\"frame\":150,"), std::string::npos);
  EXPECT_NE(original.find("scene loaded: Level 1"), std::string::npos);
  // Takes 40 characters from the first and from the last "player" entry, enough to see a change
  // without parsing the JSON.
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
  // The final 4 asks for four channels per pixel whatever the file holds, which px and the alpha
  // check below rely on; n receives the file's own channel count.
  unsigned char* png = stbi_load(P("shot.png").c_str(), &w, &h, &n, 4);
  ASSERT_TRUE(png);
  ASSERT_EQ(w, 270);
  ASSERT_EQ(h, 480);
  // Rows are stored top-down with four bytes to a pixel: at width 270, pixel (10, 2) starts at
  // byte (2 * 270 + 10) * 4 = 2200.
  auto px = [&](int x, int yFromTop) { return png + (static_cast<size_t>(yFromTop) * w + x) * 4; };
  // The life clock bar: a band of its violet fill across the top of the screen.
  int violet = 0;
  // The top eighth is 60 rows of 270 pixels, 16200 in all, of which more than 1000 have to be
  // violet: strong blue, a fair amount of red, little green.
  for (int y = 0; y < h / 8; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = px(x, y);
      if (p[2] > 150 && p[0] > 100 && p[1] < 100) ++violet;
    }
  EXPECT_GT(violet, 1000);
  // The creature: a dark body around the screen's centre.
  int dark = 0;
  // A box of 60 by 80 pixels, columns 105 to 164 and rows 200 to 279. More than 150 of its 4800
  // pixels have to be nearly black.
  for (int y = h / 2 - 40; y < h / 2 + 40; ++y)
    for (int x = w / 2 - 30; x < w / 2 + 30; ++x) {
      unsigned char* p = px(x, y);
      if (p[0] < 40 && p[1] < 40 && p[2] < 50) ++dark;
    }
  EXPECT_GT(dark, 150);
  // Opaque everywhere, although parts of the HUD are translucent.
  bool opaque = true;
  // Folded into one flag so that a failure is reported once and not for thousands of pixels.
  for (int i = 0; i < w * h; ++i) opaque = opaque && png[i * 4 + 3] == 255;
  EXPECT_TRUE(opaque);
  stbi_image_free(png);
}

TEST_F(AppRunTest, FirstRunWaitsForConsentThenPlaysTheLevel) {
  // Without --scene the run takes the normal start, which has to stop at the consent.
  ASSERT_EQ(Run({"--headless", "--frames", "30", "--trace", P("boot.jsonl"), "--data-dir", P("data")}), 0)
      << err.str();
  std::string boot = test::ReadFile(dir / "boot.jsonl");
  EXPECT_EQ(boot.find("Level 1"), std::string::npos);  // nothing loads before the player agrees
  // An ofstream does not create folders, and create_directories accepts one that already exists.
  fs::create_directories(dir / "data");
  // The temporary stream is destroyed at the end of this statement, which writes and closes the
  // file before the next run reads it. The value here is 5 while another test stores 1; both count
  // as agreed.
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
  // The key comes at 20 of 260 frames, which leaves about 240 frames, or four seconds at sixty a
  // second, for the death and the reload.
  ASSERT_EQ(Run({"--headless", "--frames", "260", "--scene", "Level 1", "--data-dir", P("data"), "--trace",
                 P("named.jsonl")},
                &kill),
            0)
      << err.str();
  std::string trace = test::ReadFile(dir / "named.jsonl");
  size_t death = trace.find("\"death\"");
  ASSERT_NE(death, std::string::npos);
  EXPECT_LT(trace.find("scene loaded: Level 1"), death);
  // Searching from the death onward skips the first load, so a hit here is the reload.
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
  // The trace's folder does not exist, and the run has to fail instead of creating it or going on
  // without a trace.
  EXPECT_EQ(Run({"--headless", "--frames", "2", "--trace", P("no/such/dir/t.jsonl")}), 1);
  EXPECT_NE(err.str().find("no/such/dir/t.jsonl"), std::string::npos) << err.str();
}

// The shipped assets in a scratch folder with one field of "Level 1" broken.
TEST_F(AppRunTest, ASceneThatFailsToLoadEndsAHeadlessRunNamingTheFileAndField) {
  fs::copy("assets", dir / "assets", fs::copy_options::recursive);
  const fs::path level = dir / "assets" / "scenes" / "Level 1.json";
  std::string text = test::ReadFile(level);
  const std::string good = "\"absorbVictim\": false";
  // Stops here if the shipped level no longer has this text; otherwise replace would be called
  // with npos and throw.
  ASSERT_NE(text.find(good), std::string::npos);
  // The file stays valid JSON with a string where a bool belongs, so the failure has to come from
  // reading the field and not from the parser.
  text.replace(text.find(good), good.size(), "\"absorbVictim\": \"yes\"");
  std::ofstream(level, std::ios::trunc) << text;
  fs::create_directories(dir / "data");
  // The start without --scene needs the consent, or it would wait for it and never reach the
  // broken level.
  std::ofstream(dir / "data" / "settings.json") << R"({"ints": {"agree_privacy_policy": 1}})";
  const std::string assets = (dir / "assets").string();
  // Takes both ways into the level: the normal start, then the named scene.
  for (std::vector<std::string> start : {std::vector<std::string>{}, std::vector<std::string>{"--scene", "Level 1"}}) {
    std::vector<std::string> args = {"--headless", "--frames", "600", "--assets", assets, "--data-dir", P("data")};
    args.insert(args.end(), start.begin(), start.end());
    EXPECT_EQ(Run(args), 1) << err.str();
    EXPECT_NE(err.str().find("scene \"Level 1\" failed to load"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("Level 1.json"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("absorbVictim"), std::string::npos) << err.str();
    EXPECT_EQ(out.str().find("ran 600 frames"), std::string::npos) << "the run stops at the failure: " << out.str();
  }
}

TEST_F(AppRunTest, OutputPathsAndTheAssetFolderAreCheckedBeforeTheRun) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--headless", "--frames", "600", "--record", P("no/such/dir/r.noxinput")}, P("no/such/dir/r.noxinput") + ": cannot be written"},
      {{"--screenshot", P("no/such/dir/s.png"), "--frames", "600"}, P("no/such/dir/s.png") + ": cannot be written"},
      {{"--screenshot", dir.string(), "--frames", "600"}, dir.string() + ": cannot be written: Is a directory"},
      {{"--headless", "--frames", "600", "--trace", P("no/such/dir/t.jsonl")}, P("no/such/dir/t.jsonl") + ": cannot be written"},
      {{"--headless", "--frames", "600", "--assets", P("missing")}, "the asset folder " + P("missing") + " cannot be read"},
  };
  // The rows cover a missing parent folder for each kind of output, a path that is itself a
  // folder, and a missing asset folder. The long frame count is never run, as the missing "ran "
  // line shows.
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 1) << c.message;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    EXPECT_EQ(out.str().find("ran "), std::string::npos) << "nothing ran: " << out.str();
  }
  // Each error once.
  Run({"--headless", "--frames", "2", "--assets", P("missing")});
  const std::string e = err.str();
  // Equal first and last positions mean a single occurrence. They would also be equal if the text
  // were absent, but the table's last row already demands it for the same bad folder.
  EXPECT_EQ(e.find("cannot be read"), e.rfind("cannot be read")) << e;
  EXPECT_FALSE(fs::exists(dir / "s.png"));
}

TEST_F(AppRunTest, AReplayWithAScreenshotRunsToTheRecordingsEnd) {
  // 45 frames differ from the 30 that a screenshot run takes by default, so "ran 45 frames" below
  // shows that the recording sets the length.
  ASSERT_EQ(Run({"--headless", "--frames", "45", "--record", P("run.noxinput"), "--scene", "Level 1"}), 0) << err.str();
  ASSERT_EQ(Run({"--screenshot", P("end.png"), "--size", "90x160", "--replay", P("run.noxinput")}), 0) << err.str();
  EXPECT_NE(out.str().find("ran 45 frames"), std::string::npos) << out.str();
  EXPECT_TRUE(fs::exists(dir / "end.png"));
}

// Agreeing with a data folder that cannot be made (a file stands in its
// way): the run goes on, and says once, in the log and on screen, that the
// consent will not be kept.
TEST_F(AppRunTest, AnUnwritableDataFolderSaysOnceThatTheConsentWillNotBeKept) {
  // A regular file where a parent folder is needed blocks the creation for any user, while removed
  // write permission would not stop a privileged one.
  std::ofstream(dir / "file") << "in the way";
  ScriptedInput agree;
  // Press and release at the same point make a tap. The position fits only this window size, and
  // pointer heights count from the bottom, unlike the image rows read below.
  agree.PointerDown(3, {45, 46.6f}).PointerUp(4, {45, 46.6f});  // the Agree button at 90x160
  testing::internal::CaptureStderr();
  const int status = Run({"--screenshot", P("shot.png"), "--size", "90x160", "--frames", "40", "--data-dir",
                          P("file/data")},
                         &agree);
  // Ends the capture before the first assertion, so that a failure neither leaves stderr
  // redirected nor loses the log it prints.
  const std::string log = testing::internal::GetCapturedStderr();
  ASSERT_EQ(status, 0) << err.str() << log;
  const std::string notice = "the consent will not be kept";
  // Has to be an ASSERT: the comparison after it would also hold if the notice were missing from
  // the log.
  ASSERT_NE(log.find(notice), std::string::npos) << log;
  EXPECT_EQ(log.find(notice), log.rfind(notice)) << log;
  int w = 0, h = 0, n = 0;
  unsigned char* png = stbi_load(P("shot.png").c_str(), &w, &h, &n, 3);
  ASSERT_NE(png, nullptr);
  // Three bytes to a pixel here, matching the 3 given to stbi_load: pixel (6, 16) at width 90
  // starts at byte (16 * 90 + 6) * 3 = 4338.
  auto red = [&](int x, int y) {  // the notice's plate, near the top (rows run top-down)
    const unsigned char* p = png + (static_cast<size_t>(y) * w + x) * 3;
    return p[0] > 60 && p[1] < 30 && p[2] < 30;
  };
  EXPECT_TRUE(red(6, 16)) << "the notice is on screen";
  stbi_image_free(png);
}

// The designer's reference in docs/ is the one the components give now.
TEST_F(AppRunTest, TheComponentReferenceInTheDocsIsCurrent) {
  ASSERT_EQ(Run({"list-components"}), 0);
  const std::string now = out.str();
  // A few lines are looked up one by one so that a failure names what is missing; the whole text
  // is compared afterwards.
  for (const char* line : {"## PlayerController", "| `levelMark` | reference to UI_Label, required | `none` |",
                           "| `screenMatchMode` | int | `0` |", "| `speedWalk` | float | `1` |"})
    EXPECT_NE(now.find(line), std::string::npos) << line;
  // EXPECT_TRUE around the comparison keeps a mismatch from printing both documents in full,
  // leaving just the hint below.
  EXPECT_TRUE(now == test::ReadFile("docs/components.md"))
      << "docs/components.md is stale; regenerate it with ./build/dev/app/nox list-components > docs/components.md";
}

TEST_F(AppRunTest, FormatJsonRewritesAssetFilesKeepingTheirValues) {
  // Works on a copy because the command rewrites the files it is given in place.
  fs::copy("assets/scenes/Level 1.json", dir / "level.json");
  std::ofstream(dir / "broken.json") << "{\"objects\": [";
  // One bad file makes the status 1, yet the good one named before it is still rewritten, as the
  // checks below show.
  EXPECT_EQ(Run({"format-json", P("level.json"), P("broken.json")}), 1);
  EXPECT_NE(err.str().find(P("broken.json") + ": not valid JSON; left as it is"), std::string::npos) << err.str();
  EXPECT_EQ(test::ReadFile(dir / "broken.json"), "{\"objects\": [");
  const std::string text = test::ReadFile(dir / "level.json");
  EXPECT_NE(text.find("\"size\": [16, 1, 94]"), std::string::npos) << "the ground box keeps its size on one line";
  // Comparing parsed values ignores spacing and line breaks, which the command may change, and
  // catches a changed value.
  EXPECT_EQ(nlohmann::json::parse(text), nlohmann::json::parse(test::ReadFile("assets/scenes/Level 1.json")));
}

// The messages are matched as substrings, so some rows give only the telling part. The rows also
// fix rules: counts start at 1, --seconds and --frames exclude each other, as do --record and
// --replay, and a command has to come first.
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
      {{"--threads", "0"}, "bad value for --threads: \"0\""},
      {{"--threads", "many"}, "bad value for --threads"},
      {{"--seconds", "1", "--frames", "3"}, "not both"},
      {{"--record", "a", "--replay", "b"}, "cannot be used together"},
      {{"--headless", "check-assets"}, "unknown argument \"check-assets\""},
      {{"list-components", "--headless"}, "list-components takes no options"},
      {{"check-assets", "--frames", "3"}, "check-assets takes only --assets DIR, not \"--frames\""},
      {{"check-assets", "--assets", "a", "--headless"}, "not \"--headless\""},
  };
  for (const Case& c : cases) {
    AppOptions o;
    std::string error;
    EXPECT_FALSE(ParseOptions(c.args, o, error)) << c.args[0];
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// An empty count means that something else ends the run, the closed window or the recording.
// Otherwise seconds are divided by the frame time: 2 seconds at sixty a second give 120 frames, 1
// second at 0.02 gives 50. An explicit --frames replaces the screenshot's default of 30.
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
      {{"--screenshot", "x.png", "--replay", "r"}, std::nullopt},
  };
  for (const Case& c : cases) {
    AppOptions o;
    std::string error;
    ASSERT_TRUE(ParseOptions(c.args, o, error)) << error;
    EXPECT_EQ(o.FixedFrameCount(), c.frames) << (c.args.empty() ? "" : c.args.back());
  }
  AppOptions o;
  std::string error;
  // The one option check-assets takes has to reach the asset root, the counterpart to the refusals
  // in the test above.
  ASSERT_TRUE(ParseOptions({"check-assets", "--assets", "somewhere"}, o, error));
  EXPECT_EQ(o.command, AppOptions::Command::CheckAssets);
  EXPECT_EQ(o.assetRoot, "somewhere");
}

}  // namespace
}  // namespace nox::app
