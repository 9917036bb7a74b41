#include "engine/audio/RecordingAudioSink.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"

namespace nox {

int RecordingAudioSink::Start(const AudioClip& clip, float gain, float pan, bool loop) {
  starts_.push_back({&clip, gain, pan, loop, ++next_});
  return next_;
}

const RecordingAudioSink::Played* RecordingAudioSink::Find(int voice) const {
  // Recent voices are the ones still updated, so search from the end.
  for (auto it = starts_.rbegin(); it != starts_.rend(); ++it)
    if (it->voice == voice) return &*it;
  return nullptr;
}

void RecordingAudioSink::Update(int voice, float gain, float pan) {
  if (auto* p = const_cast<Played*>(Find(voice))) {
    p->gain = gain;
    p->pan = pan;
  }
}

void RecordingAudioSink::Stop(int voice) {
  if (std::find(stopped_.begin(), stopped_.end(), voice) == stopped_.end()) stopped_.push_back(voice);
}

int RecordingAudioSink::CountOf(const std::string& path) const {
  return static_cast<int>(
      std::count_if(starts_.begin(), starts_.end(), [&](const Played& p) { return p.clip->path == path; }));
}

void RecordingAudioSink::Clear() {
  starts_.clear();
  stopped_.clear();
}

}  // namespace nox
