#pragma once
#include <cstdint>

namespace nox {

// Game time as components read it. Inside FixedUpdate and the physics step,
// deltaTime is the physics step and time is the physics clock.
struct Time {
  float deltaTime = 0.0f;            // this frame's duration (capped)
  float fixedDeltaTime = 0.02f;      // physics step
  float maximumDeltaTime = 0.3333333f;
  float timeScale = 1.0f;
  float time = 0.0f;                 // game seconds at the start of this frame
  float fixedTime = 0.0f;            // game seconds at the last physics step
  float unscaledDeltaTime = 0.0f;
  uint64_t frameCount = 0;           // frames begun since start
  bool inFixedStep = false;

  double timeExact = 0.0;            // accumulators kept in double so long runs do not drift
  double fixedTimeExact = 0.0;
};

}  // namespace nox
