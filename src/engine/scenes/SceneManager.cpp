/*
 * Loads scenes by name, either at once or through a queue that EndFrame empties. Both ways share
 * two steps: Prepare checks the name and parses the file without touching the open scenes, and
 * Build creates the scene, unloads the old ones in single mode and raises sceneLoaded. Failures in
 * either step go through Fail, which logs them, stores them in the operation and raises
 * sceneLoadFailed. The operation object carries the outcome to whoever asked for the load.
 */
#include "engine/scenes/SceneManager.h"

#include <stdexcept>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"

namespace nox {

SceneManager::SceneManager(Engine& engine, AssetDatabase& assets, BuildList build)
    : engine_(engine), assets_(assets), build_(std::move(build)) {}

SceneManager& SceneManager::Install(Engine& engine, std::string_view buildListPath) {
  // A second Install returns the existing manager and ignores the path it was given.
  if (SceneManager* m = engine.GetSystem<SceneManager>()) return *m;
  AssetDatabase& assets = AssetDatabase::Of(engine);
  AssetErrors errors;
  std::optional<BuildList> build = BuildList::Read(assets, buildListPath, errors);
  for (const AssetError& e : errors) engine.log().Error(e.ToString());
  return engine.AddSystem(std::make_unique<SceneManager>(engine, assets, build ? std::move(*build) : BuildList({})));
}

SceneManager& SceneManager::Of(Engine& engine) {
  if (SceneManager* m = engine.GetSystem<SceneManager>()) return *m;
  throw std::logic_error("no SceneManager is installed in this engine");
}

std::shared_ptr<const SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->sceneName = std::string(name);
  // The name is not checked here; an unknown one fails in Prepare when the load completes. Asked
  // for in frame 10, the load is skipped by that frame's EndFrame and taken in frame 11.
  pending_.push_back({op, mode, engine_.time().frameCount});
  return op;
}

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  if (engine_.inFrame()) {
    // A callback's walk would see its lists shrink: the load waits for this frame's end.
    if (build_.IndexOf(name) < 0) {
      engine_.log().Error("scene '" + std::string(name) + "' is not in the build's scene list");
      return false;
    }
    auto op = std::make_shared<SceneLoadOperation>();
    op->sceneName = std::string(name);
    // Stamping the request one frame back lets this frame's EndFrame take it: in frame 10 it gets
    // 9, and 9 < 10. True here means only that the load was queued, as the file has not been read
    // yet.
    pending_.push_back({op, mode, engine_.time().frameCount - 1});
    return true;
  }
  SceneLoadOperation op{std::string(name)};
  return Complete(op, mode);
}

bool SceneManager::LoadBootScene() {
  if (build_.scenes().empty()) {
    engine_.log().Error("the build lists no scene, so there is no boot scene to load");
    return false;
  }
  return LoadScene(build_.scenes().front());
}

void SceneManager::EndFrame() {
  if (pending_.empty()) return;
  const uint64_t now = engine_.time().frameCount;
  std::vector<Pending> ready;
  // Due requests are moved out before any is run, because listeners may ask for further loads and
  // so grow pending_ in the meantime. Their order is kept.
  std::erase_if(pending_, [&](Pending& p) {
    if (p.askedInFrame >= now) return false;
    ready.push_back(std::move(p));
    return true;
  });
  // Every file is read and checked first. Of the loads that can be built, a
  // single-mode one replaces everything before it: the last one wins, and the
  // loads it would unload at once are never built.
  std::vector<std::optional<ObjectTree>> trees;
  // Index of the last single-mode load that parsed. For A single, B additive, C single but broken,
  // D single, E additive it ends at 3: A and B give way, C has already failed, D replaces the open
  // scenes and E joins it. Without a single-mode load it stays 0 and nothing is skipped.
  size_t first = 0;
  for (size_t i = 0; i < ready.size(); ++i) {
    trees.push_back(Prepare(*ready[i].op));
    if (trees.back() && ready[i].mode == LoadSceneMode::Single) first = i;
  }
  for (size_t i = 0; i < ready.size(); ++i) {
    if (!trees[i]) continue;
    if (i < first) {
      engine_.log().Info("the load of scene '" + ready[i].op->sceneName + "' gave way to the later load of '" +
                         ready[first].op->sceneName + "'");
      // Such an operation ends with isDone true, succeeded false and no errors, and
      // sceneLoadFailed is not raised for it.
      continue;
    }
    Build(*ready[i].op, ready[i].mode, *trees[i]);
  }
}

bool SceneManager::Complete(SceneLoadOperation& op, LoadSceneMode mode) {
  std::optional<ObjectTree> tree = Prepare(op);
  return tree && Build(op, mode, *tree);
}

std::optional<ObjectTree> SceneManager::Prepare(SceneLoadOperation& op) {
  // Set before anything can fail, so failure listeners see a finished operation. It is therefore
  // also true while Build is still running; succeeded tells whether the scene was made.
  op.isDone = true;
  if (build_.IndexOf(op.sceneName) < 0) {
    Fail(op, "scene '" + op.sceneName + "' is not in the build's scene list");
    return std::nullopt;
  }
  AssetErrors errors;
  std::optional<ObjectTree> tree = assets_.ParseTree(BuildList::ScenePath(op.sceneName), false, errors);
  if (!tree) {
    for (const AssetError& e : errors) {
      engine_.log().Error(e.ToString());
      op.errors.push_back(e.ToString());
    }
    Fail(op, "scene '" + op.sceneName + "' was not loaded; the open scenes stay");
    return std::nullopt;
  }
  return tree;
}

bool SceneManager::Build(SceneLoadOperation& op, LoadSceneMode mode, ObjectTree& tree) {
  const int index = build_.IndexOf(op.sceneName);
  // Copied before the new scene is created, so the unload loop below cannot remove the new scene.
  std::vector<Scene*> old = engine_.scenes();
  Scene& scene = engine_.CreateScene(op.sceneName, index);
  if (mode == LoadSceneMode::Single)
    for (Scene* s : old) engine_.UnloadSceneNow(*s);
  Scene& previous = engine_.activeScene();
  // Instantiate is given no scene, so the new one is made active while it runs. An additive load
  // hands the active role back afterwards, also when building fails.
  engine_.SetActiveScene(scene);
  try {
    tree.Instantiate(engine_);
  } catch (const std::exception& e) {
    if (mode == LoadSceneMode::Additive) engine_.SetActiveScene(previous);
    engine_.UnloadSceneNow(scene);
    return Fail(op, "scene '" + op.sceneName + "' could not be built: " + e.what());
  }
  if (mode == LoadSceneMode::Additive) engine_.SetActiveScene(previous);
  // Set before the listeners run: one that throws is logged, and the load still counts as
  // succeeded.
  op.succeeded = true;
  try {
    sceneLoaded.Invoke(scene, mode);
  } catch (const std::exception& e) {
    engine_.log().Error("a scene-loaded listener failed: " + std::string(e.what()));
  }
  return true;
}

// The reason is stored before the event is raised, so listeners get the full list. The result is
// false in every case, which lets callers fail and return in one statement.
bool SceneManager::Fail(SceneLoadOperation& op, std::string last) {
  engine_.log().Error(last);
  op.errors.push_back(std::move(last));
  try {
    sceneLoadFailed.Invoke(op);
  } catch (const std::exception& e) {
    engine_.log().Error("a scene-load-failure listener failed: " + std::string(e.what()));
  }
  return false;
}

}  // namespace nox
