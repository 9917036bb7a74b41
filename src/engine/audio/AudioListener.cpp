/*
 * Keeps the audio system's list of listeners in step with which are enabled.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace nox {

void AudioListener::OnEnable() { AudioSystem::Of(engine()).listeners().Add(this); }

void AudioListener::OnDisable() { AudioSystem::Of(engine()).listeners().Remove(this); }

}  // namespace nox
