#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nox::app {

// What the command line asked for.
struct AppOptions {
  enum class Command { Play, CheckAssets, ListComponents, FormatJson };
  Command command = Command::Play;
  bool headless = false;
  std::optional<double> seconds;
  std::optional<long> frames;
  std::optional<uint64_t> seed;
  std::optional<int> threads;  // threads of the engine's own passes; empty for its default
  float frameTime = 1.0f / 60.0f;
  int width = 450, height = 800;  // phone-shaped portrait
  bool sizeGiven = false;
  std::string record, replay, trace, screenshot;
  std::string assetRoot = "assets";
  bool assetsGiven = false;                // --assets was on the command line
  std::vector<std::string> assetsLookedIn;  // where the folder was looked for when it was not
  std::string scene;    // start in this scene of the build list instead of the first
  std::string dataDir;  // where stored settings live; empty for the user's data folder
  bool showFps = false;
  bool uncapped = false;  // no frame pacing, for measuring
  float renderScale = 1.0f;  // share of the window's size the world is drawn at
  bool frameCosts = false;  // time each drawing pass and print the medians at the end
  float volume = 1.0f;    // master volume, 0 to 1
  bool mute = false;      // no sound device is opened
  bool autopilot = false;  // the bot plays, through the pointer
  bool help = false;
  std::vector<std::string> files;  // what format-json rewrites

  // Frames to run at a fixed frame time; empty means "until the window closes".
  std::optional<long> FixedFrameCount() const;
};

// Reads the arguments after the program name. False, with a message that
// names the offending argument, for anything it does not understand.
bool ParseOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error);
std::string UsageText();

}  // namespace nox::app
