#include "engine/audio/RecordingAudioSink.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"

namespace nox {

int RecordingAudioSink::Start(const AudioClip& clip, float gain, float pan, bool loop) {
  starts_.push_back({&clip, gain, pan, loop, ++next_});
  return next_;
}

namespace {

// Recent voices are the ones still updated, so the search runs from the end.
template <class List>
auto* FindIn(List& starts, int voice) {
  for (auto it = starts.rbegin(); it != starts.rend(); ++it)
    if (it->voice == voice) return &*it;
  return static_cast<decltype(&*starts.rbegin())>(nullptr);
}

}  // namespace

const RecordingAudioSink::Played* RecordingAudioSink::Find(int voice) const { return FindIn(starts_, voice); }

void RecordingAudioSink::Update(int voice, float gain, float pan) {
  if (Played* p = FindIn(starts_, voice)) {
    p->gain = gain;
    p->pan = pan;
  }
}

// Each voice is noted once. The voices this sink handed out are told apart
// by a flag each, since a long run with a crowd firing stops thousands.
void RecordingAudioSink::Stop(int voice) {
  if (voice < 1 || voice > next_) {
    if (std::find(stopped_.begin(), stopped_.end(), voice) == stopped_.end()) stopped_.push_back(voice);
    return;
  }
  if (stoppedFlags_.size() <= static_cast<size_t>(voice)) stoppedFlags_.resize(static_cast<size_t>(next_) + 1);
  if (stoppedFlags_[static_cast<size_t>(voice)]) return;
  stoppedFlags_[static_cast<size_t>(voice)] = true;
  stopped_.push_back(voice);
}

int RecordingAudioSink::CountOf(const std::string& path) const {
  return static_cast<int>(
      std::count_if(starts_.begin(), starts_.end(), [&](const Played& p) { return p.clip->path == path; }));
}

void RecordingAudioSink::Clear() {
  starts_.clear();
  stopped_.clear();
  stoppedFlags_.clear();
}

}  // namespace nox
