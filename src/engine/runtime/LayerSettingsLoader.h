#pragma once
#include <filesystem>

namespace nox {

class AssetDatabase;
class Log;
class PhysicsWorld;

// Lets the asset database (and so `nox check-assets`) read the physics layer
// settings file "settings/layers.json" and report what is wrong in it.
void RegisterLayerSettingsLoader(AssetDatabase& database);

// Gives the physics world the layer settings file, after refusing (with an
// error naming the file) text nested too deep for the JSON parser's stack.
void LoadProjectLayers(PhysicsWorld& physics, const std::filesystem::path& file, Log& log);

}  // namespace nox
