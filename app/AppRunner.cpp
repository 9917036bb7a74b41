/*
 * Carries out one command line: Run either hands over to a command, or builds the window, the
 * engine and the chain of input sources, starts the game and drives its frames. RunFixed steps a
 * known number of frames without pacing, while RunWindowed follows the clock or a recording until
 * a limit or a quit. The trace, overlays, recorder and autopilot are locals of Run, so the members
 * pointing to them are good only until it returns. A failed scene load reaches the loop and the
 * exit status through loadFailed_, set by an event handler.
 */
#include "app/AppRunner.h"

#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/AppAudio.h"
#include "app/Autopilot.h"
#include "app/FpsOverlay.h"
#include "app/MessageOverlay.h"
#include "app/StartScene.h"
#include "engine/assets/AssetChecker.h"
#include "engine/assets/ComponentReference.h"
#include "engine/assets/JsonFormat.h"
#include "engine/audio/AudioTrace.h"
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
#include "engine/runtime/EngineRuntime.h"
#include "engine/scenes/SceneManager.h"
#include "engine/settings/StoredSettings.h"
#include "game/GameComponents.h"
#include "game/GameTrace.h"

namespace nox::app {
namespace {

// True when `path` can be written; a file made to find out is removed again.
bool Writable(const std::string& path, std::string& error) {
  std::error_code ec;
  // Has to be asked before fopen, which creates a missing file. Append mode leaves the content of
  // an existing one as it was.
  const bool existed = std::filesystem::exists(path, ec);
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) {
    error = path + ": cannot be written: " + std::strerror(errno);
    return false;
  }
  std::fclose(f);
  if (!existed) std::filesystem::remove(path, ec);
  return true;
}

// Seconds on a clock that changes to the system time do not move; only the difference between two
// calls means anything.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// What a run needs from the file system, checked before it starts, so a
// long run does not end by losing its recording or screenshot.
bool AppRunner::CheckPaths() {
  std::error_code ec;
  // A path that exists but is not a folder leaves ec clear, hence the second wording of the
  // reason.
  if (!std::filesystem::is_directory(options_.assetRoot, ec)) {
    err_ << "nox: the asset folder " << options_.assetRoot << " cannot be read: "
         << (ec ? ec.message() : std::string("it is not a folder")) << "\n";
    return false;
  }
  std::string error;
  for (const std::string* path : {&options_.record, &options_.screenshot, &options_.trace}) {
    if (!path->empty() && !Writable(*path, error)) {
      err_ << "nox: " << error << "\n";
      return false;
    }
  }
  return true;
}

// Works from a registry filled on the spot, so it needs neither an Engine nor an asset folder.
int AppRunner::ListComponents() {
  ComponentRegistry registry;
  RegisterEngineComponents(registry);
  RegisterGameComponents(registry);
  out_ << ComponentReference(registry);
  return 0;
}

// A bad file does not stop the others, but once one has failed the status stays 1.
int AppRunner::FormatJsonFiles() {
  int status = 0;
  for (const std::string& path : options_.files) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns off the parser's exceptions: bad text, including an empty file,
    // gives a discarded value that is tested below.
    Json doc = Json::parse(text.str(), nullptr, false);
    if (!in || doc.is_discarded()) {
      err_ << "nox: " << path << ": " << (in ? "not valid JSON" : "cannot be read") << "; left as it is\n";
      status = 1;
      continue;
    }
    const std::string temp = path + ".tmp";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the rename.
    std::ofstream(temp, std::ios::binary | std::ios::trunc) << FormatJson(doc);
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
      err_ << "nox: " << path << ": cannot be written: " << ec.message() << "\n";
      // This call overwrites ec, so the message above has to be written first.
      std::filesystem::remove(temp, ec);
      status = 1;
    }
  }
  return status;
}

int AppRunner::CheckAssets() {
  // Only explains where the folder was expected. The check below still runs, and its error count
  // alone decides the exit status.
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
  // The qualifier is needed: inside this method the plain name would find the member function.
  int errors = nox::CheckAssets(engine, out_);
  out_ << (errors ? std::to_string(errors) + " asset error(s)" : "assets are fine") << " in " << options_.assetRoot
       << "\n";
  return errors ? 1 : 0;
}

// A screenshot opens a window too, an invisible one, because the GL context comes from it.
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
  // A window's size in pixels can differ from the size asked for, so the real one replaces what
  // Run had set. A screenshot keeps Run's size, which may come from the recording.
  if (mode == Mode::Window) {
    engine.screen().width = window.pixelWidth();
    engine.screen().height = window.pixelHeight();
  }
  // The engine takes ownership; graphics is a borrowed pointer that must not be used once the
  // engine is gone.
  graphics = &engine.AddSystem(std::make_unique<GraphicsSystem>(engine, window.gl()));
  std::string error;
  if (!graphics->Init(Font::kDefaultPath, error)) {
    err_ << "nox: " << error << "\n";
    return false;
  }
  graphics->renderer().SetRenderScale(options_.renderScale);
  // Missing surface pictures cost only the look: the scene draws flat colours.
  if (!graphics->renderer().LoadSurfaceTextures(options_.assetRoot + "/textures", error))
    err_ << "nox: surface pictures: " << error << "\n";
  if (mode == Mode::Screenshot && !graphics->UseOffscreenTarget()) {
    err_ << "nox: cannot make an offscreen framebuffer of " << engine.screen().width << "x" << engine.screen().height
         << "\n";
    return false;
  }
  return true;
}

// Frames count from 1 and the recording from 0, so frame 1 takes frames[0].dt. Past the
// recording's end, for example when --frames asks for more, the fixed frame time takes over.
float AppRunner::FrameDuration(uint64_t frame) const {
  if (replaying_ && frame >= 1 && frame <= replay_.frames.size()) return replay_.frames[frame - 1].dt;
  return options_.frameTime;
}

void AppRunner::RunFixed(Engine& engine, long frames) {
  double start = Now();
  long i = 0;
  // A failed load ends the run after one more frame, which draws the failure.
  bool shownFailure = false;
  for (; i < frames && !shownFailure; ++i) {
    // Copied before the frame runs: if the load fails during frame 5, the flag is still false at
    // the loop test, frame 6 sets it and runs, and then the loop ends.
    shownFailure = loadFailed_;
    float dt = FrameDuration(engine.time().frameCount + 1);
    if (recorder_) recorder_->SetFrameDuration(dt);
    engine.RunFrame(dt);
    WatchSettings(engine);
    trace_->WriteFrame(engine);
    // Lowering the limit ends the loop after this frame and still lets ++i count it for the
    // report.
    if (autopilot_ && autopilot_->restarted()) frames = i + 1;
  }
  double seconds = Now() - start;
  char line[160];
  std::snprintf(line, sizeof line, "ran %ld frames, %.2f s of game time, %.3f ms per frame\n", i,
                engine.time().timeExact, i ? seconds * 1000.0 / double(i) : 0.0);
  out_ << line;
}

void AppRunner::RunWindowed(Engine& engine, Window& window) {
  SdlInputSource sdl(engine.screen(), window.handle());
  Input ignored;  // a replay still pumps the window's events, for closing it
  const bool scripted = override_ || autopilot_;
  // Only a run without replay, override or autopilot is driven by the window; the others keep the
  // source Run installed. When recording, the window goes inside the recorder, which stays the
  // engine's source, so the game's input passes through it.
  if (!replaying_ && !scripted) {
    if (recorder_) recorder_->SetInner(&sdl);
    else engine.input().SetSource(&sdl);
  }
  FrameCosts* costs = nullptr;
  auto* graphics = engine.GetSystem<GraphicsSystem>();
  if (graphics && options_.frameCosts) {
    costs = &graphics->costs();
    costs->Enable();
  }
  // Each frame is shown after the next one's game step, so the GL's threads
  // draw it meanwhile; the measuring mode keeps the passes apart instead.
  GraphicsSystem* overlapped = costs ? nullptr : graphics;
  if (overlapped) overlapped->SetPresenter([&window] { window.SwapBuffers(); });
  FramePacer pacer;
  // Evaluated for every tick, so a frame rate the game changes during the run is followed.
  auto target = [&] { return options_.uncapped ? -1 : engine.application().targetFrameRate; };
  pacer.Tick(target());
  const double start = Now();
  long n = 0;
  std::optional<long> limit = options_.FixedFrameCount();
  // A limit from the options beats the recording's length. A live run without one goes on until
  // the window closes or the autopilot's level restarts.
  if (replaying_ && !limit) limit = static_cast<long>(replay_.frames.size());
  for (; !sdl.quitRequested() && (!limit || n < *limit) && !(autopilot_ && autopilot_->restarted()); ++n) {
    if (replaying_ || scripted) sdl.Poll(ignored, 0);
    // Frame 0 has no earlier frame to measure from and takes the fixed frame time. A replay still
    // ticks the pacer, but the engine gets the recorded duration, and the measured one only feeds
    // the frame rate display.
    double measured = n == 0 ? options_.frameTime : pacer.Tick(target());
    float dt = replaying_ ? FrameDuration(engine.time().frameCount + 1) : static_cast<float>(measured);
    if (recorder_) recorder_->SetFrameDuration(dt);
    if (costs) costs->BeginFrame();
    engine.RunFrame(dt);
    WatchSettings(engine);
    trace_->WriteFrame(engine);
    if (engine.input().GetKeyDown(KeyCode::F3)) fps_->visible = !fps_->visible;
    fps_->counter.AddFrame(measured);
    if (costs) costs->Mark(FrameCosts::kGame);
    // With a presenter installed the swap happens there. In the measuring mode it happens here,
    // between two marks, so that it is timed apart from the game's frame.
    if (!overlapped) window.SwapBuffers();
    if (costs) {
      costs->Mark(FrameCosts::kPresent);
      costs->EndFrame();
    }
  }
  // The last frame is still waiting for a next game step that will not come, so it is shown here.
  if (overlapped) {
    overlapped->PresentPending();
    overlapped->SetPresenter({});
  }
  const double seconds = Now() - start;
  char line[160];
  std::snprintf(line, sizeof line, "%ld frames in %.2f s: %.1f frames per second, %.1f at the end (%s, %s)\n", n,
                seconds, seconds > 0 ? double(n) / seconds : 0.0, fps_->counter.fps(), window.videoDriver().c_str(),
                window.glRenderer().c_str());
  out_ << line;
  if (costs) out_ << costs->Report();
}

// A scene that fails to load leaves the game on its loading screen: a
// headless run ends with the reasons, a window (and a screenshot) shows them
// over the game.
void AppRunner::WatchSceneLoads(Engine& engine, Mode mode) {
  // The handler uses messages_, which Run sets before it subscribes. In a window the flag does not
  // end the loop, but the exit status still becomes 1. The screen shows only the first reason,
  // while err_ gets them all in the other modes.
  SceneManager::Of(engine).sceneLoadFailed += [this, mode](const SceneLoadOperation& op) {
    loadFailed_ = true;
    if (mode != Mode::Window) {
      err_ << "nox: scene \"" << op.sceneName << "\" failed to load:\n";
      for (const std::string& e : op.errors) err_ << "  " << e << "\n";
    }
    std::string text = "Scene \"" + op.sceneName + "\" failed to load";
    if (!op.errors.empty()) text += ": " + op.errors.front();
    messages_->Add(std::move(text));
  };
}

// The consent is the one thing a run stores; when its folder cannot be
// written the player is told once, in the log and on screen, that it will
// be asked again.
void AppRunner::WatchSettings(Engine& engine) {
  auto* settings = engine.GetSystem<StoredSettings>();
  // Called after every frame, so the flag is tested first and set before the message goes out;
  // later frames return at once.
  if (toldSettings_ || !settings || !settings->writeFailed()) return;
  toldSettings_ = true;
  const std::string folder = settings->file().parent_path().string();
  engine.log().Warning("the consent will not be kept: the data folder " + folder +
                       " cannot be written, so the consent window shows again next time");
  messages_->Add("Your consent cannot be kept: the data folder " + folder +
                     " cannot be written. You will be asked again next time.",
                 engine.time().timeExact + 10.0);
}

// Needs the offscreen target that SetUpGraphics makes in screenshot mode, and must run after the
// last frame while the engine is alive.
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
  // The commands come before CheckPaths: check-assets explains a missing folder itself, and the
  // other two use none.
  if (options_.command == AppOptions::Command::CheckAssets) return CheckAssets();
  if (options_.command == AppOptions::Command::ListComponents) return ListComponents();
  if (options_.command == AppOptions::Command::FormatJson) return FormatJsonFiles();
  if (!CheckPaths()) return 1;
  std::string error;
  if (!options_.replay.empty()) {
    if (!replay_.Load(options_.replay, error)) {
      err_ << "nox: " << error << "\n";
      return 1;
    }
    replaying_ = true;
  }
  // --screenshot wins over --headless, because drawing needs the GL context that a headless run
  // does not open.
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
  MessageOverlay messages;
  messages_ = &messages;
  GameTrace gameTrace;
  AudioTrace audioTrace;
  Engine engine;
  engine.log().echo = true;  // normal play logs nothing; anything logged is worth seeing
  engine.application().headless = mode != Mode::Window;
  // The recorded seed wins, since the same input with other random numbers would play out
  // differently. A different --seed is only reported.
  uint64_t seed = replaying_ ? replay_.seed : options_.seed.value_or(0);
  if (replaying_ && options_.seed && *options_.seed != seed)
    err_ << "nox: the replay uses its recorded seed " << seed << "\n";
  engine.random().Seed(seed);
  if (options_.threads) engine.workers().SetThreads(*options_.threads);
  // A recording without a size falls back to the options. This comes before SetUpGraphics, which
  // may replace the size with the window's, and before record_ copies the final one.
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
  // Null in a plain window run, where RunWindowed later supplies the window's input. A replay
  // comes before the autopilot, and the autopilot before an override.
  InputSource* base = replaying_ ? &replayInput : autopilot_ ? autopilot_ : override_;
  record_.seed = seed;
  record_.screenWidth = engine.screen().width;
  record_.screenHeight = engine.screen().height;
  // A replay starts where the recorded run started, unless told otherwise.
  AppOptions start = options_;
  if (replaying_ && start.scene.empty()) start.scene = replay_.scene;
  // A folder equal to the default counts as not given, so even "--assets assets" yields to the
  // recording. Below, the default is recorded as an empty string, which leaves the folder alone on
  // replay.
  if (replaying_ && start.assetRoot == AppOptions{}.assetRoot && !replay_.assets.empty())
    start.assetRoot = replay_.assets;
  record_.scene = start.scene;
  record_.assets = start.assetRoot == AppOptions{}.assetRoot ? std::string() : start.assetRoot;
  RecordingInput recorder(base, record_);
  if (!options_.record.empty()) recorder_ = &recorder;
  engine.input().SetSource(recorder_ ? static_cast<InputSource*>(&recorder) : base);

  if (!StartGame(engine, trace, gameTrace, start, err_)) return 1;
  trace.AddProvider(audioTrace);
  SetUpAudio(engine, options_, mode == Mode::Window);
  WatchSceneLoads(engine, mode);
  if (graphics) {
    graphics->AddSource(messages);
    graphics->AddSource(fps);
  }

  if (mode == Mode::Window) {
    RunWindowed(engine, *window);
  } else {
    std::optional<long> frames = options_.FixedFrameCount();
    // The count is empty here only for a replay without --frames or --seconds, as the other
    // headless and screenshot runs have defaults.
    RunFixed(engine, frames.value_or(static_cast<long>(replay_.frames.size())));
  }
  int status = loadFailed_ ? 1 : 0;
  if (autopilot_) out_ << "autopilot: " << autopilot.Summary() << "\n";
  if (mode == Mode::Screenshot && !WriteScreenshot(*graphics)) status = 1;
  // Reached after a failed load or screenshot as well, so the input up to that point is still
  // saved.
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
