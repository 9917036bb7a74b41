#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Vector3.h"

namespace nox {
class Engine;
}

// Shakes the camera it sits on about its resting place under the follow
// point (its local position when no shake runs): a wobble along the
// camera's own right and up axes whose size falls to zero over the shake's
// duration, after which the camera stands on its resting place exactly. The
// wobble is a fixed pair of waves, so a run shakes the same every time.
class CameraShake : public nox::Behaviour {
 public:
  // Starts a shake of up to `amplitude` world units dying out over
  // `duration` seconds. While one runs, a weaker request than what is left
  // of it is ignored and a stronger one takes its place.
  void Shake(float amplitude, float duration);
  bool shaking() const { return shaking_; }
  // The size the running shake started at, and what is left of it; 0 when none runs.
  float amplitude() const { return shaking_ ? amplitude_ : 0.0f; }
  float currentAmplitude() const;

  // The main camera's shake, added to its object when it has none; nullptr
  // without a main camera.
  static CameraShake* OfMainCamera(nox::Engine& engine);

  void LateUpdate() override;
  void OnDisable() override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  void Stop();

  float frequency = 16.0f;  // wobbles per second
  nox::Vector3 rest_;
  float amplitude_ = 0.0f;
  float duration_ = 0.0f;
  float age_ = 0.0f;
  bool shaking_ = false;
};
