/*
 * Keeps a fixed table of voices in step with the sources that started them. BeginFrame clears the
 * list of starts, settles the pause state and advances the clock; Play claims a slot and asks the
 * sink to start the clip; Draw frees ended voices and sends the rest fresh gain and pan. A slot is
 * in use while its id, the number the sink gave out, is not 0. The end of a one-shot is judged by
 * the clock here, not by asking the sink.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioSink.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace nox {
namespace {

// A sound fully to one side still reaches the other ear a little.
constexpr float kPanWidth = 0.6f;

}  // namespace

AudioSystem::AudioSystem(Engine& engine) : engine_(engine), sink_(std::make_unique<RecordingAudioSink>()) {
  started_.reserve(kMaxVoices);
}

AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Of(Engine& engine) {
  if (auto* s = engine.GetSystem<AudioSystem>()) return *s;
  return engine.AddSystem(std::make_unique<AudioSystem>(engine));
}

void AudioSystem::SetSink(std::unique_ptr<AudioSink> sink) {
  // The ids belong to the old sink. Both sinks count from 1, so a kept id could name an unrelated
  // voice of the new one.
  for (Voice& v : voices_) v = Voice{};
  sink_ = sink ? std::move(sink) : std::make_unique<RecordingAudioSink>();
  // ApplyPause forwards changes only, so a pause already in force has to be handed over here.
  sink_->SetPaused(paused_);
}

RecordingAudioSink* AudioSystem::recording() const { return dynamic_cast<RecordingAudioSink*>(sink_.get()); }

void AudioSystem::SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSystem::SetMuted(bool muted) { muted_ = muted; }

void AudioSystem::SetPaused(bool held) {
  held_ = held;
  ApplyPause();
}

void AudioSystem::ApplyPause() {
  const bool paused = held_ || engine_.paused();
  if (paused_ == paused) return;
  paused_ = paused;
  sink_->SetPaused(paused);
}

float AudioSystem::Attenuation(float distance, float minDistance, float maxDistance) {
  if (!(distance > minDistance)) return 1.0f;  // NaN too: better heard than lost
  if (distance >= maxDistance) return 0.0f;
  // With limits 2 and 10, distance 4 gives 1 - 2/8 = 0.75. A maxDistance at or below minDistance
  // has already returned, so this never divides by zero.
  return 1.0f - (distance - minDistance) / (maxDistance - minDistance);
}

AudioListener* AudioSystem::listener() const {
  for (AudioListener* l : listeners_.items())
    if (l) return l;
  return nullptr;
}

void AudioSystem::MixOf(const AudioSource& source, float& gain, float& pan) const {
  gain = muted_ ? 0.0f : std::clamp(source.volume, 0.0f, 1.0f) * volume_;
  pan = 0.0f;
  const AudioListener* ear = listener();
  if (!source.spatial || !ear) return;
  const Vector3 offset = source.transform().position() - ear->transform().position();
  const float distance = offset.magnitude();
  gain *= Attenuation(distance, source.minDistance, source.maxDistance);
  // At the listener's own position there is no direction to divide out, so pan stays centred.
  if (distance > 1e-4f) pan = Vector3::Dot(offset / distance, ear->transform().right()) * kPanWidth;
}

AudioSystem::Voice* AudioSystem::FreeVoice() {
  Voice* oldest = nullptr;
  for (Voice& v : voices_) {
    if (v.id == 0) return &v;
    // Looping voices are never evicted; when they fill the table the result is nullptr and Play
    // returns false.
    if (!v.loop && (!oldest || v.endsAt < oldest->endsAt)) oldest = &v;
  }
  if (oldest) Release(*oldest);
  return oldest;
}

void AudioSystem::Release(Voice& v) {
  sink_->Stop(v.id);
  v = Voice{};
}

bool AudioSystem::Play(AudioSource& source) {
  const AudioClip* clip = source.clip.get();
  if (paused_ || !clip || clip->samples.empty()) return false;
  Voice* slot = FreeVoice();
  if (!slot) return false;
  float gain = 0.0f, pan = 0.0f;
  MixOf(source, gain, pan);
  const int id = sink_->Start(*clip, gain, pan, source.loop);
  // 0 marks a free slot, so a refused start must not be stored.
  if (id == 0) return false;
  *slot = Voice{Ref<AudioSource>(&source), id, source.loop, clock_ + clip->length()};
  started_.push_back(clip);
  return true;
}

void AudioSystem::Stop(const AudioSource& source, bool loopingOnly) {
  // Play leaves a source's earlier voices running, so several slots may match.
  for (Voice& v : voices_)
    if (v.id != 0 && v.source.get() == &source && (v.loop || !loopingOnly)) Release(v);
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [&](const Voice& v) { return v.id != 0 && v.source.get() == &source; });
}

int AudioSystem::playingCount() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.id != 0; }));
}

void AudioSystem::BeginFrame() {
  started_.clear();
  ApplyPause();  // paused frames of the engine come here too
  // Standing still during a pause keeps endsAt right: a 2 second clip started at clock 10 ends at
  // 12, however long it was held.
  if (!paused_) clock_ += engine_.time().unscaledDeltaTime;
}

void AudioSystem::Draw() {
  for (Voice& v : voices_) {
    if (v.id == 0) continue;
    if (!v.loop && clock_ >= v.endsAt) {
      v = Voice{};  // ended on its own; the device frees its channel itself
      continue;
    }
    // A one-shot voice outlives a removed source at its last gain and pan.
    const AudioSource* source = v.source.get();
    if (!source) {
      // A loop never reaches its end by the clock, and without its source nothing else would stop
      // it.
      if (v.loop) Release(v);
      continue;
    }
    float gain = 0.0f, pan = 0.0f;
    MixOf(*source, gain, pan);
    sink_->Update(v.id, gain, pan);
  }
}

}  // namespace nox
