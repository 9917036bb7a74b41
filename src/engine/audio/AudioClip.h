#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Asset.h"

namespace nox {

// A short sound held in memory as signed 16-bit samples, interleaved when
// there is more than one channel. Read from a .wav file (WavFile.h).
class AudioClip : public Asset {
 public:
  int sampleRate = 22050;
  int channels = 1;
  std::vector<int16_t> samples;

  int frameCount() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
  float length() const { return sampleRate > 0 ? static_cast<float>(frameCount()) / static_cast<float>(sampleRate) : 0.0f; }
};

}  // namespace nox
