#pragma once

namespace nox {

class AssetDatabase;

// Adds the loader of material files ("*.mat.json", see MaterialFile.h).
void RegisterRenderAssets(AssetDatabase& database);

}  // namespace nox
