#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace nox {

// Reads a RIFF/WAVE file held in memory: uncompressed PCM, 8 or 16 bits,
// one or two channels, 8000 to 96000 samples per second. Chunks other than
// "fmt " and "data" are skipped. On failure returns nullptr and says in
// `error` what is wrong (and at which byte), for the asset's error message.
std::shared_ptr<AudioClip> ReadWav(std::string_view bytes, std::string& error);

}  // namespace nox
