/*
 * Sets up the engine and the game, then starts the first scene and reports why if that fails. The
 * game's components are registered before a scene is loaded, since scene files name them by type.
 * A scene named in the options is reached through the boot scene.
 */
#include "app/StartScene.h"

#include "app/AppOptions.h"
#include "engine/core/Engine.h"
#include "engine/replay/TraceWriter.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scenes/SceneManager.h"
#include "game/GameComponents.h"
#include "game/GameTrace.h"
#include "game/flow/ScenesLoader.h"

namespace nox::app {

void InstallGame(Engine& engine, const AppOptions& options) {
  RuntimeOptions runtime;
  runtime.assetRoot = options.assetRoot;
  // An empty option leaves the runtime's own default in place.
  if (!options.dataDir.empty()) runtime.dataDirectory = options.dataDir;
  InstallEngineRuntime(engine, runtime);
  RegisterGameComponents(engine.components());
}

namespace {

// The boot scene first, for what it keeps alive (the game manager, the scene
// loader), then the named scene through the loader, so a death reloads it.
bool StartIn(SceneManager& scenes, const std::string& scene) {
  if (!scenes.LoadBootScene()) return false;
  // Index 0 is the boot scene, which has just been loaded, so a second load is skipped.
  if (scenes.build().IndexOf(scene) == 0) return true;
  if (ScenesLoader* loader = ScenesLoader::Instance().get()) {
    loader->StartIn(scene);
    return true;
  }
  // With no loader alive the scene manager is asked directly; a null result counts as failure.
  return scenes.LoadSceneAsync(scene) != nullptr;
}

}  // namespace

bool StartGame(Engine& engine, TraceWriter& trace, GameTrace& gameTrace, const AppOptions& options,
               std::ostream& err) {
  InstallGame(engine, options);
  gameTrace.Attach(engine);
  trace.AddProvider(gameTrace);
  SceneManager& scenes = SceneManager::Of(engine);
  // The index is checked first, so a name outside the build list loads nothing, not even the boot
  // scene.
  bool started = options.scene.empty() ? scenes.LoadBootScene()
                                        : scenes.build().IndexOf(options.scene) >= 0 && StartIn(scenes, options.scene);
  if (!started) {
    // Tells the two causes apart for the message: a listed scene that did not start failed to
    // load.
    const bool listed = options.scene.empty() ? !scenes.build().scenes().empty() : scenes.build().IndexOf(options.scene) >= 0;
    err << "nox: cannot start "
        << (options.scene.empty() ? std::string("the boot scene") : "scene \"" + options.scene + "\"")
        << (listed ? ": it failed to load" : ": it is not in " + options.assetRoot + "/build.json") << "\n";
    if (!engine.log().echo)  // an echoing log has printed them already
      for (const LogEntry& e : engine.log().entries()) err << "  " << e.message << "\n";
    if (!options.assetsLookedIn.empty()) {
      err << "  the asset folder was looked for in:";
      for (const std::string& place : options.assetsLookedIn) err << " " << place << ";";
      err << " give it with --assets DIR\n";
    }
  }
  return started;
}

}  // namespace nox::app
