/*
 * Makes the audio classes known to the engine: the components can then be found by type name when
 * files are read, and sound files get a loader.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavFile.h"
#include "engine/core/ComponentRegistry.h"

namespace nox {

void RegisterAudioComponents(ComponentRegistry& registry) {
  registry.Register<AudioSource>("AudioSource");
  registry.Register<AudioListener>("AudioListener");
}

void RegisterAudioAssets(AssetDatabase& database) {
  database.RegisterLoader(".wav", "audio clip", [](AssetLoadContext& ctx) -> std::shared_ptr<Asset> {
    std::optional<std::string> bytes = ctx.ReadText();
    if (!bytes) return nullptr;
    std::string error;
    std::shared_ptr<AudioClip> clip = ReadWav(*bytes, error);
    // ReadWav gives its reason through error, which the context reports before null is returned.
    if (!clip) ctx.Error("", error);
    return clip;
  });
}

}  // namespace nox
