#include "engine/animation/AnimationSystem.h"

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"

namespace nox {

AnimationSystem& AnimationSystem::Of(Engine& engine) {
  if (auto* s = engine.GetSystem<AnimationSystem>()) return *s;
  return engine.AddSystem(std::make_unique<AnimationSystem>());
}

void AnimationSystem::Animate(float dt) {
  animators_.ForEach([dt](Animator& a) { a.Evaluate(dt); });
}

}  // namespace nox
