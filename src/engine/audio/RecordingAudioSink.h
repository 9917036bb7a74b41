#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSink.h"

namespace nox {

// The silent sink of headless runs and tests, and of a window without a
// sound device: plays nothing and keeps every start, so a test sees what
// would have been heard.
class RecordingAudioSink final : public AudioSink {
 public:
  // One start; gain and pan follow the voice's later updates.
  struct Played {
    const AudioClip* clip;
    float gain;
    float pan;
    bool loop;
    int voice;
  };

  RecordingAudioSink() { starts_.reserve(256); }

  int Start(const AudioClip& clip, float gain, float pan, bool loop) override;
  void Update(int voice, float gain, float pan) override;
  void Stop(int voice) override;
  void SetPaused(bool paused) override { paused_ = paused; }
  bool audible() const override { return false; }

  const std::vector<Played>& starts() const { return starts_; }
  // The start of a voice, or nullptr.
  const Played* Find(int voice) const;
  // How many times a clip with this asset path was started.
  int CountOf(const std::string& path) const;
  const std::vector<int>& stopped() const { return stopped_; }
  bool paused() const { return paused_; }
  void Clear();

 private:
  std::vector<Played> starts_;
  std::vector<int> stopped_;
  std::vector<bool> stoppedFlags_;  // by voice, for the voices handed out
  int next_ = 0;
  bool paused_ = false;
};

}  // namespace nox
