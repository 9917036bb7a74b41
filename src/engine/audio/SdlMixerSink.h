#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSink.h"

struct Mix_Chunk;

namespace nox {

// Plays through the sound device with SDL2_mixer. Each clip is converted
// to the device's format once, on its first start, and kept until the sink
// closes; starts after that allocate nothing.
class SdlMixerSink final : public AudioSink {
 public:
  static constexpr int kChannels = 32;

  // Opens the default sound device; nullptr with the reason in `error` when
  // there is none (no driver, no device, or it refuses the format).
  static std::unique_ptr<SdlMixerSink> Open(std::string& error);
  ~SdlMixerSink() override;
  SdlMixerSink(const SdlMixerSink&) = delete;
  SdlMixerSink& operator=(const SdlMixerSink&) = delete;

  int Start(const AudioClip& clip, float gain, float pan, bool loop) override;
  void Update(int voice, float gain, float pan) override;
  void Stop(int voice) override;
  void SetPaused(bool paused) override;
  bool audible() const override { return true; }

 private:
  struct Converted {
    std::vector<uint8_t> bytes;
    Mix_Chunk* chunk = nullptr;
  };
  SdlMixerSink() = default;
  Mix_Chunk* ChunkFor(const AudioClip& clip);
  int ChannelOf(int voice) const;
  static void Apply(int channel, float gain, float pan);

  int frequency_ = 0;
  uint16_t format_ = 0;
  int deviceChannels_ = 0;
  std::map<const AudioClip*, Converted> chunks_;
  int voiceOnChannel_[kChannels] = {};
  int next_ = 0;
};

}  // namespace nox
