/*
 * Passes a source's playback requests to the engine's audio system, which is asked afresh each
 * time, so the source keeps no playing state of its own. Enabling, disabling and calls by name all
 * end there.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"

namespace nox {

void AudioSource::Play() {
  if (isActiveAndEnabled()) AudioSystem::Of(engine()).Play(*this);
}

void AudioSource::Stop() { AudioSystem::Of(engine()).Stop(*this); }

bool AudioSource::isPlaying() const { return AudioSystem::Of(engine()).IsPlaying(*this); }

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { AudioSystem::Of(engine()).Stop(*this, true); }

void AudioSource::VisitFields(FieldVisitor& v) {
  v.Field("clip", clip, kFieldRequired);
  v.Field("volume", volume);
  v.Field("playOnAwake", playOnAwake);
  v.Field("loop", loop);
  v.Field("spatial", spatial);
  v.Field("minDistance", minDistance);
  v.Field("maxDistance", maxDistance);
}

bool AudioSource::Call(std::string_view method, const CallArg& arg) {
  // False tells the caller that this source did not take the call.
  if (method != "Play" && method != "Stop") return false;
  // A clip path picks this source only when it names this source's clip.
  if (const auto* path = std::get_if<std::string>(&arg); path && (!clip || clip.path() != *path)) return false;
  if (method == "Play") Play();
  else Stop();
  // Also true when Play did nothing because the source is switched off.
  return true;
}

}  // namespace nox
