#include "app/AppRunner.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <cstdio>

#include "app/Autopilot.h"
#include "app/FpsOverlay.h"
#include "app/StartScene.h"
#include "engine/assets/AssetChecker.h"
#include "engine/core/Engine.h"
#include "engine/gfx/GraphicsSystem.h"
#include "engine/gfx/PngWriter.h"
#include "engine/gfx/SceneDrawSource.h"
#include "engine/gfx/UiDrawSource.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/SdlInputSource.h"
#include "engine/platform/Window.h"
#include "engine/replay/RecordingInput.h"
#include "engine/replay/ReplayInput.h"
#include "engine/replay/TraceWriter.h"
#include "game/GameTrace.h"

namespace nox::app {
namespace {

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int AppRunner::CheckAssets() {
  if (std::error_code ec; !std::filesystem::is_regular_file(std::filesystem::path(options_.assetRoot) / "build.json", ec)) {
    out_ << "no asset folder with a build.json at " << options_.assetRoot;
    if (!options_.assetsLookedIn.empty()) {
      out_ << "; looked in:";
      for (const std::string& place : options_.assetsLookedIn) out_ << "\n  " << place;
    }
    out_ << "\ngive the folder with --assets DIR\n";
  }
  Engine engine;
  InstallGame(engine, options_);
  int errors = nox::CheckAssets(engine, out_);
  out_ << (errors ? std::to_string(errors) + " asset error(s)" : "assets are fine") << " in " << options_.assetRoot
       << "\n";
  return errors ? 1 : 0;
}

bool AppRunner::OpenWindow(Mode mode, std::unique_ptr<Window>& window) {
  WindowOptions w;
  w.width = options_.width;
  w.height = options_.height;
  w.visible = mode == Mode::Window;
  std::string error;
  window = Window::Open(w, error);
  if (!window) err_ << "nox: " << error << "\n";
  return window != nullptr;
}

bool AppRunner::SetUpGraphics(Engine& engine, Window& window, Mode mode, GraphicsSystem*& graphics) {
  if (mode == Mode::Window) {
    engine.screen().width = window.pixelWidth();
    engine.screen().height = window.pixelHeight();
  }
  graphics = &engine.AddSystem(std::make_unique<GraphicsSystem>(engine, window.gl()));
  std::string error;
  if (!graphics->Init(Font::kDefaultPath, error)) {
    err_ << "nox: " << error << "\n";
    return false;
  }
  if (mode == Mode::Screenshot && !graphics->UseOffscreenTarget()) {
    err_ << "nox: cannot make an offscreen framebuffer of " << engine.screen().width << "x" << engine.screen().height
         << "\n";
    return false;
  }
  return true;
}

float AppRunner::FrameDuration(uint64_t frame) const {
  if (replaying_ && frame >= 1 && frame <= replay_.frames.size()) return replay_.frames[frame - 1].dt;
  return options_.frameTime;
}

void AppRunner::RunFixed(Engine& engine, long frames) {
  double start = Now();
  for (long i = 0; i < frames; ++i) {
    float dt = FrameDuration(engine.time().frameCount + 1);
    if (recorder_) recorder_->SetFrameDuration(dt);
    engine.RunFrame(dt);
    trace_->WriteFrame(engine);
    if (autopilot_ && autopilot_->restarted()) frames = i + 1;
  }
  double seconds = Now() - start;
  char line[160];
  std::snprintf(line, sizeof line, "ran %ld frames, %.2f s of game time, %.3f ms per frame\n", frames,
                engine.time().timeExact, frames ? seconds * 1000.0 / double(frames) : 0.0);
  out_ << line;
}

void AppRunner::RunWindowed(Engine& engine, Window& window) {
  SdlInputSource sdl(engine.screen(), window.handle());
  Input ignored;  // a replay still pumps the window's events, for closing it
  const bool scripted = override_ || autopilot_;
  if (!replaying_ && !scripted) {
    if (recorder_) recorder_->SetInner(&sdl);
    else engine.input().SetSource(&sdl);
  }
  FramePacer pacer;
  auto target = [&] { return options_.uncapped ? -1 : engine.application().targetFrameRate; };
  pacer.Tick(target());
  const double start = Now();
  long n = 0;
  std::optional<long> limit = options_.FixedFrameCount();
  if (replaying_ && !limit) limit = static_cast<long>(replay_.frames.size());
  for (; !sdl.quitRequested() && (!limit || n < *limit) && !(autopilot_ && autopilot_->restarted()); ++n) {
    if (replaying_ || scripted) sdl.Poll(ignored, 0);
    double measured = n == 0 ? options_.frameTime : pacer.Tick(target());
    float dt = replaying_ ? FrameDuration(engine.time().frameCount + 1) : static_cast<float>(measured);
    if (recorder_) recorder_->SetFrameDuration(dt);
    engine.RunFrame(dt);
    trace_->WriteFrame(engine);
    if (engine.input().GetKeyDown(KeyCode::F3)) fps_->visible = !fps_->visible;
    fps_->counter.AddFrame(measured);
    window.SwapBuffers();
  }
  const double seconds = Now() - start;
  char line[160];
  std::snprintf(line, sizeof line, "%ld frames in %.2f s: %.1f frames per second, %.1f at the end (%s, %s)\n", n,
                seconds, seconds > 0 ? double(n) / seconds : 0.0, fps_->counter.fps(), window.videoDriver().c_str(),
                window.glRenderer().c_str());
  out_ << line;
}

bool AppRunner::WriteScreenshot(GraphicsSystem& graphics) {
  std::vector<uint8_t> pixels;
  graphics.target()->ReadPixels(pixels);
  std::string error;
  if (!PngWriter::Write(options_.screenshot, graphics.target()->width(), graphics.target()->height(), pixels, error)) {
    err_ << "nox: " << error << "\n";
    return false;
  }
  out_ << "screenshot written to " << options_.screenshot << "\n";
  return true;
}

int AppRunner::Run() {
  if (options_.command == AppOptions::Command::CheckAssets) return CheckAssets();
  std::string error;
  if (!options_.replay.empty()) {
    if (!replay_.Load(options_.replay, error)) {
      err_ << "nox: " << error << "\n";
      return 1;
    }
    replaying_ = true;
  }
  const Mode mode = !options_.screenshot.empty() ? Mode::Screenshot : options_.headless ? Mode::Headless : Mode::Window;

  // The window and its GL context outlive the engine, whose systems free GL objects.
  std::unique_ptr<Window> window;
  if (mode != Mode::Headless && !OpenWindow(mode, window)) return 1;
  // So is everything the scene's components hold on to: they let go of it
  // while the engine removes them.
  TraceWriter trace;
  SceneDrawSource scene;
  UiDrawSource ui;
  FpsOverlay fps;
  GameTrace gameTrace;
  Engine engine;
  engine.log().echo = true;  // normal play logs nothing; anything logged is worth seeing
  engine.application().headless = mode != Mode::Window;
  uint64_t seed = replaying_ ? replay_.seed : options_.seed.value_or(0);
  if (replaying_ && options_.seed && *options_.seed != seed)
    err_ << "nox: the replay uses its recorded seed " << seed << "\n";
  engine.random().Seed(seed);
  engine.screen().width = replaying_ && replay_.screenWidth > 0 ? replay_.screenWidth : options_.width;
  engine.screen().height = replaying_ && replay_.screenHeight > 0 ? replay_.screenHeight : options_.height;

  GraphicsSystem* graphics = nullptr;
  fps.visible = options_.showFps;
  fps_ = &fps;
  if (window) {
    if (!SetUpGraphics(engine, *window, mode, graphics)) return 1;
    graphics->AddSource(scene);
    graphics->AddSource(ui);
  }

  trace_ = &trace;
  if (!options_.trace.empty() && !trace.Open(options_.trace, error)) {
    err_ << "nox: " << error << "\n";
    return 1;
  }
  ReplayInput replayInput(replay_);
  Autopilot autopilot(engine, seed, out_);
  if (options_.autopilot) autopilot_ = &autopilot;
  InputSource* base = replaying_ ? &replayInput : autopilot_ ? autopilot_ : override_;
  record_.seed = seed;
  record_.screenWidth = engine.screen().width;
  record_.screenHeight = engine.screen().height;
  // A replay starts where the recorded run started, unless told otherwise.
  AppOptions start = options_;
  if (replaying_ && start.scene.empty()) start.scene = replay_.scene;
  if (replaying_ && start.assetRoot == AppOptions{}.assetRoot && !replay_.assets.empty())
    start.assetRoot = replay_.assets;
  record_.scene = start.scene;
  record_.assets = start.assetRoot == AppOptions{}.assetRoot ? std::string() : start.assetRoot;
  RecordingInput recorder(base, record_);
  if (!options_.record.empty()) recorder_ = &recorder;
  engine.input().SetSource(recorder_ ? static_cast<InputSource*>(&recorder) : base);

  if (!StartGame(engine, trace, gameTrace, start, err_)) return 1;
  if (graphics) graphics->AddSource(fps);

  if (mode == Mode::Window) {
    RunWindowed(engine, *window);
  } else {
    std::optional<long> frames = options_.FixedFrameCount();
    RunFixed(engine, frames.value_or(static_cast<long>(replay_.frames.size())));
  }
  int status = 0;
  if (autopilot_) out_ << "autopilot: " << autopilot.Summary() << "\n";
  if (mode == Mode::Screenshot && !WriteScreenshot(*graphics)) status = 1;
  if (recorder_) {
    if (!record_.Save(options_.record, error)) {
      err_ << "nox: " << error << "\n";
      status = 1;
    } else {
      out_ << "input recorded to " << options_.record << " (" << record_.frames.size() << " frames)\n";
    }
  }
  return status;
}

}  // namespace nox::app
