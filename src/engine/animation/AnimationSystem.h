#pragma once
#include "engine/core/EngineSystem.h"
#include "engine/core/LiveList.h"

namespace nox {

class Animator;
class Engine;

// Evaluates every enabled animator on an active object once per frame, at
// the frame's animation point: after the routines, before the after-frame
// calls, so pose copiers see this frame's poses.
class AnimationSystem : public EngineSystem {
 public:
  // The engine's animation system, added on first use.
  static AnimationSystem& Of(Engine& engine);

  LiveList<Animator>& animators() { return animators_; }
  void Animate(float dt) override;

 private:
  LiveList<Animator> animators_;
};

}  // namespace nox
