#include "game/hud/CameraShake.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace {
// The up wave runs a little faster than the right one and out of step with
// it, so the camera traces a tangle rather than a line.
constexpr float kUpFrequencyRatio = 1.37f;
constexpr float kUpPhase = 1.1f;
constexpr float kTwoPi = 6.2831853f;
}  // namespace

CameraShake* CameraShake::OfMainCamera(nox::Engine& engine) {
  nox::Camera* camera = nox::Camera::Main(engine).get();
  if (!camera) return nullptr;
  if (auto* shake = camera->GetComponent<CameraShake>()) return shake;
  return &camera->sceneObject().AddComponent<CameraShake>();
}

float CameraShake::currentAmplitude() const {
  if (!shaking_) return 0.0f;
  const float left = 1.0f - nox::Mathf::Clamp01(age_ / duration_);
  return amplitude_ * left * left;
}

void CameraShake::Shake(float amplitude, float duration) {
  if (!(amplitude > 0.0f) || !(duration > 0.0f) || amplitude < currentAmplitude()) return;
  if (!shaking_) rest_ = transform().localPosition();
  amplitude_ = amplitude;
  duration_ = duration;
  age_ = 0.0f;
  shaking_ = true;
}

void CameraShake::LateUpdate() {
  if (!shaking_) return;
  age_ += engine().time().deltaTime;
  if (age_ >= duration_) {
    Stop();
    return;
  }
  const float a = currentAmplitude();
  const float right = a * std::sin(kTwoPi * frequency * age_);
  const float up = a * std::sin(kTwoPi * frequency * kUpFrequencyRatio * age_ + kUpPhase);
  transform().SetLocalPosition(rest_ + transform().localRotation() * nox::Vector3(right, up, 0.0f));
}

void CameraShake::Stop() {
  if (!shaking_) return;
  transform().SetLocalPosition(rest_);
  shaking_ = false;
  amplitude_ = 0.0f;
}

// A camera switched off or removed mid-shake is left on its resting place.
void CameraShake::OnDisable() { Stop(); }

void CameraShake::VisitFields(nox::FieldVisitor& v) { v.Field("frequency", frequency, nox::FieldRange{0.0f, 1000.0f}); }
