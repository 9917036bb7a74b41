#pragma once
#include <filesystem>
#include <optional>

namespace nox {

class ComponentRegistry;
class Engine;

struct RuntimeOptions {
  std::filesystem::path assetRoot = "assets";
  // Where stored settings live; empty for the user's data folder.
  std::optional<std::filesystem::path> dataDirectory;
};

// Gives an engine everything a game run needs, in the order their frame
// hooks must run: stored settings, the asset database with every loader,
// physics (layers from the asset root's settings/layers.json), navigation
// (rebuilt from each loaded scene's static colliders), the enemy AI package
// (walls block its sight), animation, rendering, the UI toolkit, audio
// (silent until the window run gives it the sound device), the web browser
// service and the scene manager with the build's scene list. Every engine
// component class is registered by name. Drawing is the window's to add.
void InstallEngineRuntime(Engine& engine, const RuntimeOptions& options = {});
// Registers every engine component class by name (InstallEngineRuntime does
// this too); for tools that need the classes without a running engine.
void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace nox
