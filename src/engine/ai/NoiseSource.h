#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

namespace nox {

// A noise that alerts the visions around it: every enabled vision strictly
// closer than `alertRange` walks to where the noise was made, unless it is
// already alerted or chasing.
class NoiseSource final : public Behaviour {
 public:
  // Design values.
  float alertRange = 10.0f;
  Ref<ParticleSystem> effect;  // optional; played one unit above the source
  Ref<Component> sound;        // optional; asked to "Play"

  void VisitFields(FieldVisitor& v) override;
  bool Call(std::string_view method, const CallArg& arg) override;

  // Returns how many visions it alerted.
  int MakeNoise();
};

}  // namespace nox
