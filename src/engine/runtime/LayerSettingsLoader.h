#pragma once

namespace nox {

class AssetDatabase;

// Lets the asset database (and so `nox check-assets`) read the physics layer
// settings file "settings/layers.json" and report what is wrong in it.
void RegisterLayerSettingsLoader(AssetDatabase& database);

}  // namespace nox
