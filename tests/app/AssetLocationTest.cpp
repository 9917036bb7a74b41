/*
 * Checks where the game looks for its asset folder and what it prints when there is none. One test
 * lays out folders on disk, searches them in order, then inspects the list of places derived from
 * the executable's folder. The other runs the asset check from an empty working directory and
 * reads the hint it prints.
 */
#include "app/AssetLocation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/AppOptions.h"
#include "app/AppRunner.h"
#include "support/Files.h"

namespace nox::app {
namespace {

namespace fs = std::filesystem;

TEST(AssetLocation, TheFirstFolderWithABuildListWinsAndTheExecutablesFolderIsAsked) {
  test::ScratchDir scratch{"where"};
  const fs::path root = scratch.path();
  for (const char* d : {"empty", "bin/assets", "share/nox/assets"}) fs::create_directories(root / d);
  std::ofstream(root / "bin/assets/build.json") << R"({"scenes": ["Boot"]})";
  std::ofstream(root / "share/nox/assets/build.json") << R"({"scenes": ["Boot"]})";
  EXPECT_EQ(FindAssetFolder({(root / "empty").string(), (root / "missing").string(), (root / "bin/assets").string(),
                             (root / "share/nox/assets").string()}),
            (root / "bin/assets").string());
  // A folder that exists but holds no build.json is passed over, and with no match the result is
  // an empty string.
  EXPECT_EQ(FindAssetFolder({(root / "empty").string()}), "");

  const std::vector<std::string> places = AssetFolderCandidates((root / "bin").string());
  ASSERT_GE(places.size(), 3u);
  EXPECT_EQ(places[0], "assets");
  EXPECT_EQ(places[1], (root / "bin/assets").string());
  EXPECT_EQ(places[2], (root / "share/nox/assets").string());  // an installed tree beside bin/
  // The build's own source folder is the last resort, so a build-tree binary runs from anywhere.
  EXPECT_EQ(FindAssetFolder({places.back()}), places.back());
}

TEST(AssetLocation, CheckWithoutAFolderSaysWhereItLookedAndPointsAtTheOption) {
  AppOptions options;
  options.command = AppOptions::Command::CheckAssets;
  options.assetRoot = "assets";
  options.assetsLookedIn = {"assets", "/nowhere/assets"};
  test::ScratchDir scratch{"nowhere"};
  // The relative "assets" resolves against the working directory, so the check runs from an empty
  // folder where it cannot exist.
  fs::path cwd = fs::current_path();
  fs::current_path(scratch.path());
  std::ostringstream out, err;
  const int rc = AppRunner(options, out, err).Run();
  // The working directory belongs to the whole process, so it is put back before the checks.
  fs::current_path(cwd);
  EXPECT_EQ(rc, 1);
  EXPECT_NE(out.str().find("looked in:\n  assets\n  /nowhere/assets\ngive the folder with --assets DIR"),
            std::string::npos)
      << out.str();
}

}  // namespace
}  // namespace nox::app
