/*
 * Parses WAVE bytes into a clip of 16-bit samples. ReadWav walks the chunks, ReadFormat checks the
 * format, and Decode expands the first data chunk, which ends the walk. The helpers index bytes
 * unchecked, so the size tests have to come before them.
 */
#include "engine/audio/WavFile.h"

#include <cstdint>
#include <optional>

namespace nox {
namespace {

constexpr int kMinRate = 8000;
constexpr int kMaxRate = 96000;

// Little-endian on every host; 44 AC 00 00 in hex gives 44100. Going through unsigned char keeps
// bytes above 7F from sign-extending.
uint32_t U32(std::string_view b, size_t at) {
  auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])); };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

uint16_t U16(std::string_view b, size_t at) {
  auto byte = [&](size_t i) { return static_cast<uint16_t>(static_cast<unsigned char>(b[at + i])); };
  return static_cast<uint16_t>(byte(0) | byte(1) << 8);
}

struct Format {
  int channels = 0;
  int rate = 0;
  int bits = 0;
};

std::string At(size_t offset) { return " (at byte " + std::to_string(offset) + ")"; }

std::optional<Format> ReadFormat(std::string_view b, size_t at, uint32_t size, std::string& error) {
  // The last field read below ends at byte 16.
  if (size < 16) {
    error = "the \"fmt \" chunk is too short" + At(at);
    return std::nullopt;
  }
  if (U16(b, at) != 1) {
    error = "only uncompressed PCM is supported, the format code is " + std::to_string(U16(b, at)) + At(at);
    return std::nullopt;
  }
  // A rate too large for int turns negative and fails the range check.
  Format f{U16(b, at + 2), static_cast<int>(U32(b, at + 4)), U16(b, at + 14)};
  if (f.channels < 1 || f.channels > 2) error = "expected 1 or 2 channels, got " + std::to_string(f.channels);
  else if (f.rate < kMinRate || f.rate > kMaxRate) error = "sample rate " + std::to_string(f.rate) + " is out of range";
  else if (f.bits != 8 && f.bits != 16) error = "expected 8 or 16 bits per sample, got " + std::to_string(f.bits);
  if (!error.empty()) {
    error += At(at);
    return std::nullopt;
  }
  return f;
}

void Decode(std::string_view b, size_t at, uint32_t size, const Format& f, AudioClip& clip) {
  const size_t bytesPerSample = static_cast<size_t>(f.bits / 8);
  const size_t frame = bytesPerSample * static_cast<size_t>(f.channels);
  // Only whole frames count: 10 bytes of 16-bit stereo make 2 frames, so 4 samples, and the last 2
  // bytes are dropped.
  const size_t count = (size / frame) * static_cast<size_t>(f.channels);
  clip.samples.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const size_t p = at + i * bytesPerSample;
    // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
    // 32512.
    if (f.bits == 8) clip.samples[i] = static_cast<int16_t>((static_cast<int>(static_cast<unsigned char>(b[p])) - 128) * 256);
    else clip.samples[i] = static_cast<int16_t>(U16(b, p));
  }
  clip.channels = f.channels;
  clip.sampleRate = f.rate;
}

}  // namespace

std::shared_ptr<AudioClip> ReadWav(std::string_view b, std::string& error) {
  // ReadFormat takes any text in error as a failure, so leftovers from an earlier call would
  // reject a good file.
  error.clear();
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
    error = "not a WAVE file (no RIFF/WAVE header)";
    return nullptr;
  }
  std::optional<Format> format;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string_view id = b.substr(at, 4);
    const uint32_t size = U32(b, at + 4);
    const size_t body = at + 8;
    // Comparing with the bytes left avoids a sum that could wrap; the loop condition keeps body
    // within the view.
    if (size > b.size() - body) {
      error = "the \"" + std::string(id) + "\" chunk is cut short" + At(at);
      return nullptr;
    }
    if (id == "fmt ") {
      format = ReadFormat(b, body, size, error);
      if (!format) return nullptr;
    } else if (id == "data") {
      if (!format) {
        error = "the \"data\" chunk comes before the \"fmt \" chunk" + At(at);
        return nullptr;
      }
      auto clip = std::make_shared<AudioClip>();
      Decode(b, body, size, *format, *clip);
      if (clip->samples.empty()) {
        error = "holds no samples";
        return nullptr;
      }
      return clip;
    }
    // A 5 byte chunk with its body at 20 puts the next header at 26.
    at = body + size + (size & 1u);  // chunks are padded to an even length
  }
  error = format ? "has no \"data\" chunk" : "has no \"fmt \" chunk";
  return nullptr;
}

}  // namespace nox
