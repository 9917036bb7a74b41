/*
 * Runs the application headless twice in one process, changing the thread count and the trace file
 * it writes, and compares the two traces as whole strings. Both runs go through one lambda that
 * parses the options, runs the app and returns the trace text. They share a data folder, whose
 * settings file is written before the first run.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/AppOptions.h"
#include "app/AppRunner.h"
#include "support/Files.h"

namespace nox::app {
namespace {

namespace fs = std::filesystem;

// The shipped game with its soldiers shooting at the creature, run with one
// thread and with four: the per-frame traces are the same, byte for byte.
TEST(ThreadCountRunTest, TracesAreTheSameWithOneAndFourThreads) {
  test::ScratchDir scratch{"threads-run"};
  const fs::path dir = scratch.path();
  fs::create_directories(dir / "data");
  // The temporary stream closes at the end of this statement, so the file is complete before a run
  // opens it.
  std::ofstream(dir / "data" / "settings.json") << R"({"ints": {"agree_privacy_policy": 1}})";
  auto run = [&](const char* threads) {
    const fs::path trace = dir / (std::string("run-") + threads + ".jsonl");
    AppOptions options;
    std::string error;
    EXPECT_TRUE(ParseOptions({"--headless", "--frames", "480", "--seed", "3", "--threads", threads, "--trace",
                              trace.string(), "--data-dir", (dir / "data").string()},
                             options, error))
        << error;
    // If the flag were ignored, both runs would use the same count and agree for no reason.
    EXPECT_EQ(options.threads, std::atoi(threads));
    std::ostringstream out, err;
    AppRunner runner(options, out, err);
    EXPECT_EQ(runner.Run(), 0) << err.str();
    return test::ReadFile(trace);
  };
  const std::string one = run("1");
  const std::string four = run("4");
  EXPECT_TRUE(std::regex_search(one, std::regex("\"bolts\": ?[1-9]"))) << "the soldiers never fired";
  EXPECT_GT(one.size(), 10000u);
  // Comparing inside EXPECT_TRUE keeps a failure from printing both traces in full.
  EXPECT_TRUE(one == four) << "the traces differ";
}

}  // namespace
}  // namespace nox::app
