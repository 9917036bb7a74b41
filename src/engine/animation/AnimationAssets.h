#pragma once

namespace nox {

class AssetDatabase;

// Adds the loaders of animation clips ("*.anim.json"), animator controllers
// ("*.controller.json", whose clips load through the same database) and
// rigs ("*.rig.json"); the formats are in AnimationFiles.h.
void RegisterAnimationAssets(AssetDatabase& database);

}  // namespace nox
