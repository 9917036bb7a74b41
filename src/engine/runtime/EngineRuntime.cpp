/*
 * Assembles an engine for a game run: component classes, stored settings, asset loaders, systems
 * and finally the scene manager. The order of the steps matters beyond the frame hooks, because
 * later steps use what earlier ones set up: the loaders go into the asset database, and the AI's
 * sight test needs the physics world with its layers. Navigation baking is hooked to the scene
 * manager's event last, so it runs for the scenes loaded afterwards.
 */
#include "engine/runtime/EngineRuntime.h"

#include "engine/ai/AiComponents.h"
#include "engine/ai/AiWorld.h"
#include "engine/ai/RaycastLineOfSight.h"
#include "engine/animation/AnimationAssets.h"
#include "engine/animation/AnimationComponents.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/navigation/NavigationComponents.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/LayerSettingsLoader.h"
#include "engine/runtime/NavMeshBaker.h"
#include "engine/scenes/SceneManager.h"
#include "engine/services/WebBrowser.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"

namespace nox {

void RegisterEngineComponents(ComponentRegistry& registry) {
  RegisterPhysicsComponents(registry);
  RegisterNavigationComponents(registry);
  RegisterAiComponents(registry);
  RegisterAnimationComponents(registry);
  RegisterRenderComponents(registry);
  RegisterUiComponents(registry);
  RegisterAudioComponents(registry);
}

namespace {

// Each loaded scene gets a navigation mesh of its static colliders.
void BakeNavigationOnLoad(Engine& engine, SceneManager& scenes, PhysicsWorld& physics) {
  // The listener runs long after this function returns and holds references to the engine and the
  // physics world, so both must still exist whenever a scene is loaded.
  scenes.sceneLoaded += [&engine, &physics](Scene& scene, LoadSceneMode) {
    NavMeshGeometry geometry;
    NavMeshBaker::Collect(scene, physics.NameToLayer("Wall"), geometry);
    // A scene without static solid colliders is no error: Build is not called for it.
    if (geometry.triangleCount() == 0) return;
    NavMeshBuildResult result = NavigationSystem::Of(engine).Build(geometry);
    if (!result.ok()) engine.log().Error("navigation mesh of '" + scene.name() + "': " + result.error);
  };
}

}  // namespace

void InstallEngineRuntime(Engine& engine, const RuntimeOptions& options) {
  RegisterEngineComponents(engine.components());
  StoredSettings::Install(engine, options.dataDirectory);
  AssetDatabase& assets = AssetDatabase::Install(engine, options.assetRoot);
  RegisterRenderAssets(assets);
  RegisterAnimationAssets(assets);
  RegisterLayerSettingsLoader(assets);
  RegisterAudioAssets(assets);

  // Systems run their frame hooks in the order they are added: bodies move,
  // then agents walk, then poses are evaluated, then things are drawn.
  PhysicsWorld& physics = engine.AddSystem(std::make_unique<PhysicsWorld>(engine));
  // This has to come before GetMask below, which looks up the "Wall" layer by name.
  physics.LoadLayerSettings((options.assetRoot / "settings" / "layers.json").string());
  NavigationSystem::Of(engine);
  AiWorld& ai = AiWorld::Of(engine);
  // The wall mask is worked out once, here, whereas the baking listener looks the layer up again
  // at each load.
  ai.SetLineOfSight(
      std::make_unique<RaycastLineOfSight<PhysicsWorld, RaycastHit>>(physics, physics.layers().GetMask({"Wall"})));
  AnimationSystem::Of(engine);
  RenderSystem::Of(engine);
  UiSystem::Of(engine);
  AudioSystem::Of(engine);  // silent until the window run gives it the sound device
  WebBrowser::Install(engine);
  // The build list is read during this call, through the asset database installed above.
  SceneManager& scenes = SceneManager::Install(engine, BuildList::kDefaultPath);
  BakeNavigationOnLoad(engine, scenes, physics);
}

}  // namespace nox
