/*
 * Converts clips to the device's format and plays them on mixer channels, one voice to a channel.
 * Start gets the converted chunk, sets up a free channel and notes a new voice number against it;
 * Update and Stop find the channel by that number. Numbers only count up, so a late call for a
 * voice whose channel was taken over finds nothing.
 */
#include "engine/audio/SdlMixerSink.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/AudioClip.h"

namespace nox {
namespace {

constexpr int kDeviceRate = 44100;
constexpr int kBufferFrames = 1024;

}  // namespace

std::unique_ptr<SdlMixerSink> SdlMixerSink::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound driver: ") + SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(kDeviceRate, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
    error = std::string("no sound device: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlMixerSink> sink(new SdlMixerSink());
  // ChunkFor converts to the format read back here, not to the one requested.
  Mix_QuerySpec(&sink->frequency_, &sink->format_, &sink->deviceChannels_);
  Mix_AllocateChannels(kChannels);
  return sink;
}

SdlMixerSink::~SdlMixerSink() {
  // Playback stops before the chunks it reads are freed, and those go before the mixer closes.
  Mix_HaltChannel(-1);
  for (auto& [clip, converted] : chunks_) Mix_FreeChunk(converted.chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerSink::ChunkFor(const AudioClip& clip) {
  if (auto it = chunks_.find(&clip); it != chunks_.end()) return it->second.chunk;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels), clip.sampleRate, format_,
                        static_cast<Uint8>(deviceChannels_), frequency_) < 0)
    return nullptr;
  Converted c;
  const size_t bytes = clip.samples.size() * sizeof(int16_t);
  // SDL converts in place, so the buffer needs room for the largest stage: mono at 22050 Hz to
  // stereo at 44100 Hz grows fourfold.
  c.bytes.resize(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
  std::memcpy(c.bytes.data(), clip.samples.data(), bytes);
  cvt.buf = c.bytes.data();
  cvt.len = static_cast<int>(bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
  const Uint32 length = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : cvt.len);
  // The chunk points into these bytes without copying them. Moving the vector into the map keeps
  // its buffer, so the pointer stays valid.
  c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), length);
  if (!c.chunk) return nullptr;
  return chunks_.emplace(&clip, std::move(c)).first->second.chunk;
}

void SdlMixerSink::Apply(int channel, float gain, float pan) {
  Mix_Volume(channel, static_cast<int>(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
  const float p = std::clamp(pan, -1.0f, 1.0f);
  // The far side dims while the near one stays full: pan 0.5 gives left 127, right 255.
  const auto left = static_cast<Uint8>(255.0f * std::min(1.0f, 1.0f - p));
  const auto right = static_cast<Uint8>(255.0f * std::min(1.0f, 1.0f + p));
  Mix_SetPanning(channel, left, right);
}

int SdlMixerSink::Start(const AudioClip& clip, float gain, float pan, bool loop) {
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return 0;
  // A free channel gets its volume before it starts, so no sound begins loud.
  const int channel = Mix_GroupAvailable(-1);
  if (channel < 0 || channel >= kChannels) return 0;
  Apply(channel, gain, pan);
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return 0;
  voiceOnChannel_[channel] = ++next_;
  return next_;
}

int SdlMixerSink::ChannelOf(int voice) const {
  // Idle channels hold 0, so voice 0 must not match them.
  for (int c = 0; c < kChannels; ++c)
    if (voiceOnChannel_[c] == voice && voice != 0) return c;
  return -1;
}

void SdlMixerSink::Update(int voice, float gain, float pan) {
  const int c = ChannelOf(voice);
  // A finished voice keeps its number until the channel is reused, hence the check that it still
  // plays.
  if (c >= 0 && Mix_Playing(c)) Apply(c, gain, pan);
}

void SdlMixerSink::Stop(int voice) {
  const int c = ChannelOf(voice);
  if (c < 0) return;
  voiceOnChannel_[c] = 0;
  Mix_HaltChannel(c);
}

void SdlMixerSink::SetPaused(bool paused) {
  if (paused) Mix_Pause(-1);
  else Mix_Resume(-1);
}

}  // namespace nox
