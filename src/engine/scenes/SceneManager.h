#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/BuildList.h"
#include "engine/assets/ObjectTree.h"
#include "engine/core/Callbacks.h"
#include "engine/core/EngineSystem.h"
#include "engine/scenes/LoadSceneMode.h"
#include "engine/scenes/SceneLoadOperation.h"

namespace nox {

class AssetDatabase;
class Engine;
class Scene;

// Loads the build's scenes by name. The build list names them; the first is
// the boot scene. An asynchronous load asked for in one frame completes at
// the end of a following frame: the file is read and checked first, so a
// broken scene leaves the running one untouched (the errors are logged);
// then, in single mode, every open scene is unloaded (objects kept alive
// across loads stay, and routines of the removed objects end unrun), the new
// scene's objects are made, and sceneLoaded is raised with the new scene.
// Of several single-mode loads that complete at one frame's end, the last
// that can be built wins; the ones before it are never built.
class SceneManager final : public EngineSystem {
 public:
  SceneManager(Engine& engine, AssetDatabase& assets, BuildList build);
  // Reads the build list through the installed AssetDatabase and adds a
  // scene manager to the engine (or returns the one there). A broken build
  // list is logged and leaves the list empty.
  static SceneManager& Install(Engine& engine, std::string_view buildListPath = BuildList::kDefaultPath);
  static SceneManager& Of(Engine& engine);

  const BuildList& build() const { return build_; }

  std::shared_ptr<const SceneLoadOperation> LoadSceneAsync(std::string_view name,
                                                           LoadSceneMode mode = LoadSceneMode::Single);
  // Loads now, for start-up and tools. Asked for inside a frame (from a
  // callback) it waits for that frame's end, as an async load asked for in
  // the frame before would; false when the scene is not in the build.
  bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  bool LoadBootScene();

  Multicast<Scene&, LoadSceneMode> sceneLoaded;
  // Raised when a load fails (not in the build, unreadable, or not
  // buildable), with the reasons in the operation's errors; the open scenes
  // stay.
  Multicast<const SceneLoadOperation&> sceneLoadFailed;

  void EndFrame() override;

 private:
  struct Pending {
    std::shared_ptr<SceneLoadOperation> op;
    LoadSceneMode mode;
    uint64_t askedInFrame;
  };
  bool Complete(SceneLoadOperation& op, LoadSceneMode mode);
  std::optional<ObjectTree> Prepare(SceneLoadOperation& op);
  bool Build(SceneLoadOperation& op, LoadSceneMode mode, ObjectTree& tree);
  bool Fail(SceneLoadOperation& op, std::string last);

  Engine& engine_;
  AssetDatabase& assets_;
  BuildList build_;
  std::vector<Pending> pending_;
};

}  // namespace nox
