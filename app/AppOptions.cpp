/*
 * Turns the argument list into an AppOptions in one pass from left to right, then checks the
 * combinations that no single argument can show. Small converters refuse text that is not wholly a
 * number, and a table of setters keyed by option name stores the values that pass. Results go
 * straight into the caller's struct, so after a false return it may be partly filled.
 * FixedFrameCount later turns the stored frames, seconds or defaults into the length of the run.
 */
#include "app/AppOptions.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace nox::app {
namespace {

constexpr double kDefaultHeadlessSeconds = 10.0;
constexpr long kDefaultScreenshotFrames = 30;
// The autopilot's run ends with the level; this only bounds a run that never gets there.
constexpr double kAutopilotSeconds = 300.0;

// stod stops at the first character it cannot use and puts the count read in used, so "1.5s" gives
// 3 against a length of 4 and fails. The isfinite test turns away "inf" and "nan", which stod
// accepts. out may have changed even when the result is false.
bool ToDouble(const std::string& s, double& out) {
  try {
    size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size() && std::isfinite(out);
  } catch (...) {
    // stod throws for text without a number and for one out of range; both become an ordinary bad
    // value.
    return false;
  }
}

// The same whole-string rule in base 10. Signs are accepted, so callers test the range themselves.
bool ToLong(const std::string& s, long& out) {
  try {
    size_t used = 0;
    out = std::stol(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

// Splits at the first 'x', so "450x800" gives 450 and 800, while "4x5x6" leaves "5x6" for the
// height, which ToLong refuses. w and h change only when both sides pass.
bool ToSize(const std::string& s, int& w, int& h) {
  size_t x = s.find('x');
  long a = 0, b = 0;
  if (x == std::string::npos || !ToLong(s.substr(0, x), a) || !ToLong(s.substr(x + 1), b)) return false;
  // Tested while the values are still long, so the casts to int below cannot lose anything.
  if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

// Rounds up to cover the whole time asked for, after taking off a thousandth of a frame for float
// error. 0.01 as a float is slightly too small, so one second comes to about 100.000002 frames; a
// bare ceil would give 101, this gives 100.
double FramesIn(double seconds, float frameTime) { return std::ceil(seconds / frameTime - 1e-3); }

// A count past the range of long would be undefined when converted.
bool Countable(double frames) { return frames < static_cast<double>(std::numeric_limits<long>::max()); }

}  // namespace

// The first rule that applies wins, so the order matters: with both --headless and --screenshot
// the answer is 30 frames, not the 10 seconds of a plain headless run. For a replay, empty means
// the caller must take the recording's length.
std::optional<long> AppOptions::FixedFrameCount() const {
  if (frames) return frames;
  if (seconds) return static_cast<long>(FramesIn(*seconds, frameTime));
  if (!replay.empty()) return std::nullopt;  // as long as the recording
  if (!screenshot.empty()) return kDefaultScreenshotFrames;
  // Has to come before the plain headless rule, which would stop the bot after 10 seconds. At the
  // default frame time this is 18000 frames.
  if (autopilot && headless) return static_cast<long>(FramesIn(kAutopilotSeconds, frameTime));
  if (headless && replay.empty()) return static_cast<long>(FramesIn(kDefaultHeadlessSeconds, frameTime));
  return std::nullopt;
}

bool ParseOptions(const std::vector<std::string>& args, AppOptions& o, std::string& error) {
  using Setter = std::function<bool(const std::string&)>;
  // Each setter converts, tests and stores in one expression: && stops at the first failed test,
  // and the comma operator yields true after the assignment, so storing a 0 still counts as
  // success. --frame-time is tested as a float because a tiny double such as 1e-60 becomes 0
  // there, and FramesIn divides by it. When an option is repeated, the last value stays.
  const std::map<std::string, Setter> valued = {
      {"--seconds", [&](const std::string& v) { double d; return ToDouble(v, d) && d > 0 && (o.seconds = d, true); }},
      {"--frames", [&](const std::string& v) { long n; return ToLong(v, n) && n > 0 && (o.frames = n, true); }},
      {"--seed", [&](const std::string& v) { long n; return ToLong(v, n) && n >= 0 && (o.seed = uint64_t(n), true); }},
      {"--threads",
       [&](const std::string& v) { long n; return ToLong(v, n) && n >= 1 && n <= 64 && (o.threads = int(n), true); }},
      {"--frame-time",
       [&](const std::string& v) { double d; return ToDouble(v, d) && float(d) > 0 && d <= 1 && (o.frameTime = float(d), true); }},
      {"--size", [&](const std::string& v) { return ToSize(v, o.width, o.height) && (o.sizeGiven = true); }},
      {"--record", [&](const std::string& v) { o.record = v; return !v.empty(); }},
      {"--replay", [&](const std::string& v) { o.replay = v; return !v.empty(); }},
      {"--trace", [&](const std::string& v) { o.trace = v; return !v.empty(); }},
      {"--screenshot", [&](const std::string& v) { o.screenshot = v; return !v.empty(); }},
      {"--assets", [&](const std::string& v) { o.assetRoot = v; o.assetsGiven = true; return !v.empty(); }},
      {"--scene", [&](const std::string& v) { o.scene = v; return !v.empty(); }},
      {"--data-dir", [&](const std::string& v) { o.dataDir = v; return !v.empty(); }},
      {"--render-scale",
       [&](const std::string& v) { double d; return ToDouble(v, d) && d >= 0.25 && d <= 1 && (o.renderScale = float(d), true); }},
      {"--volume",
       [&](const std::string& v) { double d; return ToDouble(v, d) && d >= 0 && d <= 1 && (o.volume = float(d), true); }},
  };
  std::string other;  // the first option check-assets does not take
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Whether this matters is known only after the loop. The folder after --assets never arrives
    // here, because the setter branch below moves i past it.
    if (i > 0 && other.empty() && a != "--assets" && a != "--help" && a != "-h") other = a;
    if (i == 0 && a == "check-assets") {
      o.command = AppOptions::Command::CheckAssets;
    } else if (i == 0 && a == "list-components") {
      o.command = AppOptions::Command::ListComponents;
    } else if (i == 0 && a == "format-json") {
      o.command = AppOptions::Command::FormatJson;
      // Everything after the command is a file name, even "--help", so parsing ends here and the
      // checks after the loop do not run.
      o.files.assign(args.begin() + 1, args.end());
      if (o.files.empty()) {
        error = "format-json needs the files to rewrite";
        return false;
      }
      return true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fps") {
      o.showFps = true;
    } else if (a == "--uncapped") {
      o.uncapped = true;
    } else if (a == "--frame-costs") {
      o.frameCosts = true;
    } else if (a == "--mute") {
      o.mute = true;
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (auto it = valued.find(a); it != valued.end()) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      // Moves i onto the value, so the loop does not read it as an option, while a still refers to
      // the option's name. A value may itself look like an option: "--record --mute" records to a
      // file named "--mute".
      if (!it->second(args[++i])) {
        const char* range = a == "--volume" ? " (a number from 0 to 1)" : a == "--render-scale" ? " (a number from 0.25 to 1)" : "";
        error = "bad value for " + a + ": \"" + args[i] + "\"" + range;
        return false;
      }
    } else {
      error = "unknown argument \"" + a + "\"";
      return false;
    }
  }
  // The command is args[0], so args[1] is the first argument too many. A --help among them lets
  // the line pass.
  if (o.command == AppOptions::Command::ListComponents && args.size() > 1 && !o.help) {
    error = "list-components takes no options, not \"" + args[1] + "\"";
    return false;
  }
  if (o.command == AppOptions::Command::CheckAssets && !other.empty()) {
    error = "check-assets takes only --assets DIR, not \"" + other + "\"";
    return false;
  }
  if (o.seconds && o.frames) {
    error = "give --seconds or --frames, not both";
    return false;
  }
  // Keeps the casts to long for --seconds and the headless default defined. Without --seconds the
  // default is tested, so --frame-time alone can fail: 10 s at 1e-18 s a frame is 1e19 frames,
  // above the largest 64-bit long.
  if (!Countable(FramesIn(o.seconds.value_or(kDefaultHeadlessSeconds), o.frameTime))) {
    error = "--seconds and --frame-time ask for more frames than can be counted";
    return false;
  }
  if (o.autopilot && !o.replay.empty()) {
    error = "--autopilot and --replay cannot be used together";
    return false;
  }
  // Only an empty scene is filled in, so --scene can still send the bot elsewhere.
  if (o.autopilot && o.scene.empty()) o.scene = "Level 1";
  if (!o.record.empty() && !o.replay.empty()) {
    error = "--record and --replay cannot be used together";
    return false;
  }
  return true;
}

// The defaults and ranges in this text are copies of those in the setters, the constants and
// AppOptions, so a change to one needs the same change here.
std::string UsageText() {
  return R"(Usage: nox [options]
       nox check-assets [--assets DIR]
       nox list-components
       nox format-json FILE...

With no options, opens the game in a window (phone-shaped, resizable) and
plays the first scene. Drag with a finger or the mouse; Q and W are the
game's debug keys; F3 shows or hides the frame rate.

Options:
  --headless           run without a window at a fixed frame time
  --seconds S          run S seconds of game time, then stop (headless: default 10)
  --frames N           run N frames, then stop
  --frame-time S       the fixed frame time in seconds (default 1/60)
  --seed N             seed of the shared random generator (default 0)
  --threads N          threads for the engine's own work (physics sync, poses,
                       trigger tests), 1 to 64; 1 starts no worker threads
                       (default: the machine's cores, at most 4). Results are
                       the same for every count
  --size WxH           window or screenshot size in pixels (default 450x800)
  --record FILE        write the input of every frame to FILE
  --replay FILE        play the input recorded in FILE back (headless or in the
                       window); the run repeats the recorded one exactly and ends
                       with it unless --frames or --seconds say otherwise
  --trace FILE         write one JSON line per frame to FILE
  --screenshot FILE    draw the frames offscreen (no window or display needed)
                       and write the last one to FILE as a PNG (default 30 frames)
  --fps                show the frame rate in a corner of the window
  --uncapped           draw as fast as possible instead of at the game's frame
                       rate (for measuring); the frame rate is printed at the end
  --render-scale S     draw the world (meshes, lines, particles) at S times the
                       window's width and height, 0.25 to 1 (default 1), and
                       stretch it over the window; the screen layer (HUD,
                       text) stays at full resolution
  --frame-costs        (window) wait for the GL work after each drawing pass and
                       print the median milliseconds of every pass at the end:
                       the game's frame, the draw list, clear, scene, effects,
                       screen layer and the swap (a measured frame runs a
                       little slower than a plain one)
  --volume V           master volume of the sounds, 0 to 1 (default 1)
  --mute               play no sound (no sound device is opened)
  --autopilot          a bot plays "Level 1" through the joystick, as a finger
                       would, and prints each capture, death and the level's
                       end; the run stops once the level has started again
                       (headless: at most 300 s of game time)
  --assets DIR         the asset folder (default assets)
  --scene NAME         start in the named scene of the build list (for example
                       "Level 1") instead of the boot scene
  --data-dir DIR       keep stored settings (the consent) in DIR instead of the
                       user's data folder
  --help               show this text

Commands:
  check-assets         check every asset file and list the errors found
  list-components      print every component a scene file may name, with its
                       fields, their types and defaults (docs/components.md)
  format-json FILE...  rewrite asset files in the tools' layout (short number
                       arrays on one line); the values stay as they are

Exit status: 0 on success, 1 when the run fails (an unreadable file, no GL
context, asset errors), 2 for a bad command line.
)";
}

}  // namespace nox::app
