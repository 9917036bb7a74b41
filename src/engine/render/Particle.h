#pragma once
#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace nox {

// One live particle. Position and velocity are in world space for effects
// simulated in world space, otherwise in the effect's local frame.
struct Particle {
  Vector3 position;
  Vector3 velocity;
  float age = 0.0f;
  float lifetime = 1.0f;
  float size = 0.1f;
  Color color = Color::white();
};

}  // namespace nox
