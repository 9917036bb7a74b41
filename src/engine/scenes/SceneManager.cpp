#include "engine/scenes/SceneManager.h"

#include <stdexcept>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"

namespace nox {

SceneManager::SceneManager(Engine& engine, AssetDatabase& assets, BuildList build)
    : engine_(engine), assets_(assets), build_(std::move(build)) {}

SceneManager& SceneManager::Install(Engine& engine, std::string_view buildListPath) {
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
  pending_.push_back({op, mode, engine_.time().frameCount});
  return op;
}

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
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
  std::erase_if(pending_, [&](Pending& p) {
    if (p.askedInFrame >= now) return false;
    ready.push_back(std::move(p));
    return true;
  });
  for (Pending& p : ready) Complete(*p.op, p.mode);
}

bool SceneManager::Complete(SceneLoadOperation& op, LoadSceneMode mode) {
  op.isDone = true;
  const int index = build_.IndexOf(op.sceneName);
  if (index < 0) return Fail(op, "scene '" + op.sceneName + "' is not in the build's scene list");
  AssetErrors errors;
  std::optional<ObjectTree> tree = assets_.ParseTree(BuildList::ScenePath(op.sceneName), false, errors);
  if (!tree) {
    for (const AssetError& e : errors) {
      engine_.log().Error(e.ToString());
      op.errors.push_back(e.ToString());
    }
    return Fail(op, "scene '" + op.sceneName + "' was not loaded; the open scenes stay");
  }
  std::vector<Scene*> old = engine_.scenes();
  Scene& scene = engine_.CreateScene(op.sceneName, index);
  if (mode == LoadSceneMode::Single)
    for (Scene* s : old) engine_.UnloadScene(*s);
  Scene& previous = engine_.activeScene();
  engine_.SetActiveScene(scene);
  try {
    tree->Instantiate(engine_);
  } catch (const std::exception& e) {
    if (mode == LoadSceneMode::Additive) engine_.SetActiveScene(previous);
    engine_.UnloadScene(scene);
    return Fail(op, "scene '" + op.sceneName + "' could not be built: " + e.what());
  }
  if (mode == LoadSceneMode::Additive) engine_.SetActiveScene(previous);
  op.succeeded = true;
  try {
    sceneLoaded.Invoke(scene, mode);
  } catch (const std::exception& e) {
    engine_.log().Error("a scene-loaded listener failed: " + std::string(e.what()));
  }
  return true;
}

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
