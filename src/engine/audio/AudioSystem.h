#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/audio/AudioSink.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/LiveList.h"
#include "engine/core/Ref.h"

namespace nox {

class AudioClip;
class AudioListener;
class AudioSource;
class Engine;
class RecordingAudioSink;

// Plays the audio sources' clips through a sink: the silent recorder until
// the window run hands it the sound device. Gain is the source's volume
// times the master volume (zero when muted) times, for a spatial source,
// its attenuation by distance from the first enabled AudioListener; pan
// follows the source's side of the listener. Gains and pans of playing
// voices follow their sources every frame, at the drawing point, after
// everything has moved. A fixed table of voices keeps steady frames free of
// allocations; when it is full a new sound takes the place of the one-shot
// voice closest to its end.
class AudioSystem final : public EngineSystem {
 public:
  static constexpr int kMaxVoices = 32;

  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;
  // The engine's audio system, added (silent) on first use.
  static AudioSystem& Of(Engine& engine);

  // Replaces the sink; voices of the old one are dropped.
  void SetSink(std::unique_ptr<AudioSink> sink);
  AudioSink& sink() { return *sink_; }
  // The silent sink in use, or nullptr while a sound device plays.
  RecordingAudioSink* recording() const;

  void SetVolume(float volume);  // clamped to 0..1
  float volume() const { return volume_; }
  void SetMuted(bool muted);
  bool muted() const { return muted_; }
  // While paused, every voice is held and nothing new starts. The audio
  // system pauses with the engine (the application in the background) and
  // also while held here.
  void SetPaused(bool held);
  bool paused() const { return paused_; }

  // Starts the source's clip; false when nothing started (paused, no clip,
  // or the sink could not play it).
  bool Play(AudioSource& source);
  // Stops the source's voices (only its looping ones when `loopingOnly`).
  void Stop(const AudioSource& source, bool loopingOnly = false);
  bool IsPlaying(const AudioSource& source) const;
  int playingCount() const;

  // Gain for a distance: 1 up to `minDistance`, falling linearly to 0 at
  // `maxDistance` and beyond.
  static float Attenuation(float distance, float minDistance, float maxDistance);
  // The gain and pan the source gets where it stands now.
  void MixOf(const AudioSource& source, float& gain, float& pan) const;

  LiveList<AudioListener>& listeners() { return listeners_; }
  // Clips started since this frame began, in order (the trace's "sounds").
  const std::vector<const AudioClip*>& startedThisFrame() const { return started_; }

  void BeginFrame() override;
  void Draw() override;

 private:
  struct Voice {
    Ref<AudioSource> source;
    int id = 0;  // 0: free
    bool loop = false;
    double endsAt = 0.0;
  };
  void ApplyPause();
  Voice* FreeVoice();
  void Release(Voice& v);
  AudioListener* listener() const;

  Engine& engine_;
  std::unique_ptr<AudioSink> sink_;
  LiveList<AudioListener> listeners_;
  std::array<Voice, kMaxVoices> voices_;
  std::vector<const AudioClip*> started_;
  double clock_ = 0.0;  // unscaled seconds: the device plays at its own pace whatever the time scale
  float volume_ = 1.0f;
  bool muted_ = false;
  bool held_ = false;
  bool paused_ = false;
};

}  // namespace nox
