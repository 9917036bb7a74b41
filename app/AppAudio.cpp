/*
 * Volume and mute are set before the early return, so a run that opens no device still has them on
 * its audio system; a failed open ends in a logged warning.
 */
#include "app/AppAudio.h"

#include "app/AppOptions.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlMixerSink.h"
#include "engine/core/Engine.h"

namespace nox::app {

void SetUpAudio(Engine& engine, const AppOptions& options, bool window) {
  AudioSystem& audio = AudioSystem::Of(engine);
  audio.SetVolume(options.volume);
  audio.SetMuted(options.mute);
  if (!window || options.mute) return;
  std::string error;
  if (std::unique_ptr<SdlMixerSink> device = SdlMixerSink::Open(error)) audio.SetSink(std::move(device));
  else engine.log().Warning(error + "; the game plays without sound");
}

}  // namespace nox::app
