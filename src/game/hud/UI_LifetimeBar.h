#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

namespace nox {
class Animator;
class Image;
class Label;
class Slider;
}  // namespace nox

// The HUD's life clock: a bar (slider, filled image or both) holding the
// share of the clock left, the seconds left followed by "s", and a pulse that
// runs from `criticalPercent` of the clock down, faster the emptier it gets.
// Polls the level's player every frame and keeps no state of its own.
class UI_LifetimeBar : public nox::Behaviour {
 public:
  struct Pulse {
    bool on;
    float speed;
  };

  // Whole seconds (cut toward zero) of `remainLifeTimeSec`, then "s".
  static std::string SecondsText(float remainLifeTimeSec);
  // The pulse for a share of the clock: on, at criticalPercent * 0.5 / share,
  // from the critical share down; off at normal speed above it and at an
  // empty clock.
  static Pulse PulseFor(float share, float criticalPercent);

  void Update() override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  nox::Ref<nox::Label> secondsTMP;
  nox::Ref<nox::Slider> slider;
  nox::Ref<nox::Image> fillImage;
  nox::Ref<nox::Animator> animator;
  float criticalPercent = 0.5f;
};
