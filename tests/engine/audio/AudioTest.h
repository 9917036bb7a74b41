#pragma once
// Fixture for the audio module: an engine with the runtime installed on a
// scratch asset folder, WAV files made in memory, and the silent sink.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioSink.h"
#include "engine/audio/AudioComponents.h"
#include "support/EngineTest.h"
#include "support/Files.h"

namespace nox::test {

// A RIFF/WAVE file of the given samples (8-bit ones are written unsigned).
inline std::string WavBytes(int rate, int channels, int bits, const std::vector<int>& samples) {
  std::string data;
  for (int s : samples) {
    if (bits == 8) {
      data.push_back(static_cast<char>(s));
    } else {
      data.push_back(static_cast<char>(s & 0xff));
      data.push_back(static_cast<char>((s >> 8) & 0xff));
    }
  }
  auto u32 = [](uint32_t v) {
    return std::string{char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
  };
  auto u16 = [](uint32_t v) { return std::string{char(v & 0xff), char((v >> 8) & 0xff)}; };
  const uint32_t block = static_cast<uint32_t>(channels * bits / 8);
  std::string fmt = u16(1) + u16(channels) + u32(rate) + u32(rate * block) + u16(block) + u16(bits);
  std::string body = "WAVE" + std::string("fmt ") + u32(16) + fmt + "data" + u32(static_cast<uint32_t>(data.size())) + data;
  return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

// A clip of `seconds` of a quiet square wave, mono at 1000 Hz.
inline std::shared_ptr<AudioClip> Clip(const std::string& path, float seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->path = path;
  clip->sampleRate = 1000;
  clip->samples.resize(static_cast<size_t>(seconds * 1000.0f));
  for (size_t i = 0; i < clip->samples.size(); ++i) clip->samples[i] = (i / 4) % 2 ? 1000 : -1000;
  return clip;
}

// What the runtime installs for audio: the components, the clip loader on
// an asset database at `root`, and the audio system.
inline void InstallAudio(Engine& engine, const std::filesystem::path& root) {
  RegisterAudioComponents(engine.components());
  RegisterAudioAssets(AssetDatabase::Install(engine, root));
  AudioSystem::Of(engine);
}

class AudioTest : public EngineTest {
 protected:
  AudioTest() {
    InstallAudio(engine, scratch.path());
    AssetDatabase::Of(engine).Add("audio/shot.wav", shot);
    AssetDatabase::Of(engine).Add("audio/long.wav", longClip);
  }

  AudioSource& Source(SceneObject& o, std::shared_ptr<AudioClip> clip, bool playOnAwake = false) {
    AudioSource& s = o.AddComponent<AudioSource>();
    s.clip = std::move(clip);
    s.playOnAwake = playOnAwake;
    return s;
  }
  // A new object with a source that does not play on its own yet.
  AudioSource& Source(std::shared_ptr<AudioClip> clip, Vector3 at = {}) {
    SceneObject& o = Make("Sound");
    o.transform().SetPosition(at);
    return Source(o, std::move(clip));
  }
  AudioListener& Listener(Vector3 at) {
    SceneObject& o = Make("Ears");
    o.transform().SetPosition(at);
    return o.AddComponent<AudioListener>();
  }
  AudioSystem& audio() { return AudioSystem::Of(engine); }
  RecordingAudioSink& sink() { return *audio().recording(); }

  ScratchDir scratch{"audio"};
  std::shared_ptr<AudioClip> shot = Clip("audio/shot.wav", 0.2f);
  std::shared_ptr<AudioClip> longClip = Clip("audio/long.wav", 0.9f);
};

}  // namespace nox::test
