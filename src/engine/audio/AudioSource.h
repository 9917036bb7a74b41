#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"

namespace nox {

// Plays one clip from where its object stands. With `playOnAwake` it plays
// whenever it comes alive or is enabled again, so a template copy that
// carries one (a bolt, an effect) is heard when it appears. Animation
// events and event lists reach it by name: "Play" and "Stop", with no
// argument, or with the clip's asset path ("audio/shot.wav") to pick one of
// several sources on the animated object. Switching it off or removing it
// ends its looping sound; a one-shot sound plays to its end.
class AudioSource final : public Behaviour {
 public:
  AssetRef<AudioClip> clip;  // required
  float volume = 1.0f;       // 0 to 1
  bool playOnAwake = true;
  bool loop = false;
  // Spatial sounds fade with distance from the listener, from full gain up
  // to minDistance to silence at maxDistance, and pan to its side.
  bool spatial = false;
  float minDistance = 2.0f;
  float maxDistance = 40.0f;

  // Starts the clip once more (one-shot sounds overlap); nothing while the
  // source is switched off or the audio system is paused.
  void Play();
  void Stop();
  bool isPlaying() const;

  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;
  bool Call(std::string_view method, const CallArg& arg) override;
};

}  // namespace nox
