/*
 * Copies the paths of the clips started this frame into the trace record.
 */
#include "engine/audio/AudioTrace.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/replay/TraceRecord.h"

namespace nox {

void AudioTrace::AddTraceFields(Engine& engine, TraceRecord& record) {
  // GetSystem, unlike AudioSystem::Of, does not add an audio system just for tracing.
  const AudioSystem* audio = engine.GetSystem<AudioSystem>();
  if (!audio || audio->startedThisFrame().empty()) return;
  paths_.clear();
  for (const AudioClip* clip : audio->startedThisFrame()) paths_.push_back(clip->path);
  record.Texts("sounds", paths_);
}

}  // namespace nox
