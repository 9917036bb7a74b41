#pragma once
#include <memory>
#include <ostream>

#include "app/AppOptions.h"
#include "engine/core/Input.h"
#include "engine/replay/InputRecordFile.h"

namespace nox {
class Engine;
class GraphicsSystem;
class RecordingInput;
class TraceWriter;
class Window;
}  // namespace nox

namespace nox::app {

class Autopilot;
class FpsOverlay;
class MessageOverlay;

// Runs the game as the options say: in a window with paced frames, headless
// at a fixed frame time, or offscreen for a screenshot; with input recorded
// or replayed and a trace written on the way.
class AppRunner {
 public:
  AppRunner(const AppOptions& options, std::ostream& out, std::ostream& err)
      : options_(options), out_(out), err_(err) {}

  // Input to feed in place of the window's (tests drive a run with it).
  void SetInputOverride(InputSource* source) { override_ = source; }
  // The exit status.
  int Run();

 private:
  enum class Mode { Headless, Screenshot, Window };
  int CheckAssets();
  int ListComponents();
  int FormatJsonFiles();
  bool CheckPaths();
  bool OpenWindow(Mode mode, std::unique_ptr<Window>& window);
  bool SetUpGraphics(Engine& engine, Window& window, Mode mode, GraphicsSystem*& graphics);
  void RunFixed(Engine& engine, long frames);
  void RunWindowed(Engine& engine, Window& window);
  bool WriteScreenshot(GraphicsSystem& graphics);
  float FrameDuration(uint64_t frame) const;
  void WatchSceneLoads(Engine& engine, Mode mode);
  void WatchSettings(Engine& engine);

  const AppOptions& options_;
  std::ostream& out_;
  std::ostream& err_;
  InputSource* override_ = nullptr;
  InputRecordFile replay_, record_;
  bool replaying_ = false;
  RecordingInput* recorder_ = nullptr;
  TraceWriter* trace_ = nullptr;
  FpsOverlay* fps_ = nullptr;
  MessageOverlay* messages_ = nullptr;
  bool loadFailed_ = false;
  bool toldSettings_ = false;  // a scene failed to load: headless runs stop, and the run fails
  Autopilot* autopilot_ = nullptr;
};

}  // namespace nox::app
