#pragma once
#include <cstddef>

#include "engine/core/EngineSystem.h"
#include "engine/core/LiveList.h"

namespace nox {

class Animator;
class Engine;

// Evaluates every enabled animator on an active object once per frame, at
// the frame's animation point: after the routines, before the after-frame
// calls, so pose copiers see this frame's poses.
//
// From `shareFrom` animators up, with more than one thread in the engine's
// pool, the clips are first sampled ahead across the pool, each animator on
// one thread into its own buffers; then every animator is evaluated on the
// main thread in enabling order as always (state machine, writes to bones,
// root motion, inverse kinematics, events), using a value sampled ahead only
// where its clip and time turned out exactly as planned. The poses are the
// same bits whatever the thread count.
class AnimationSystem : public EngineSystem {
 public:
  explicit AnimationSystem(Engine& engine) : engine_(engine) {}
  // The engine's animation system, added on first use.
  static AnimationSystem& Of(Engine& engine);

  // Below this many animators waking the pool costs more than it saves.
  size_t shareFrom = 256;

  struct Stats {
    size_t animators = 0;     // enabled when the last frame's evaluation began
    size_t sampledAhead = 0;  // evaluations that wrote values sampled ahead
  };
  const Stats& stats() const { return stats_; }

  LiveList<Animator>& animators() { return animators_; }
  void Animate(float dt) override;

 private:
  void SampleAhead(float dt);

  Engine& engine_;
  LiveList<Animator> animators_;
  Stats stats_;
  size_t planned_ = 0;  // animators planned this frame
  size_t settled_ = 0;  // of them, evaluated and done with their plans
};

}  // namespace nox
