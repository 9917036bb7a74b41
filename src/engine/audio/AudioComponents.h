#pragma once

namespace nox {

class AssetDatabase;
class ComponentRegistry;

// Registers AudioSource and AudioListener by their class names.
void RegisterAudioComponents(ComponentRegistry& registry);
// Adds the loader of sound clips ("*.wav", read by ReadWav); a file it
// cannot read is an asset error naming the file and the problem.
void RegisterAudioAssets(AssetDatabase& database);

}  // namespace nox
