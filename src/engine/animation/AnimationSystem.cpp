#include "engine/animation/AnimationSystem.h"

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"

namespace nox {
namespace {

constexpr size_t kAnimatorsPerRange = 32;
constexpr int kPrefetchLevels = 3;  // see Animator::Prefetch
constexpr size_t kPrefetchFrom = 64;

}  // namespace

AnimationSystem& AnimationSystem::Of(Engine& engine) {
  if (auto* s = engine.GetSystem<AnimationSystem>()) return *s;
  return engine.AddSystem(std::make_unique<AnimationSystem>(engine));
}

void AnimationSystem::Animate(float dt) {
  stats_ = {animators_.size(), 0};
  const bool ahead = engine_.workers().threads() > 1 && animators_.size() >= shareFrom;
  if (ahead) SampleAhead(dt);
  // An animator may be gone once its events have run, so it is not read
  // after its evaluation. The next few, present before it, start loading.
  // A few animators stay in the cache from frame to frame.
  if (animators_.size() < kPrefetchFrom) {
    animators_.ForEach([dt](Animator& a) { a.Evaluate(dt); });
  } else {
    const std::vector<Animator*>& list = animators_.items();
    size_t at = 0;
    animators_.ForEach([dt, &list, &at](Animator& a) {
      while (list[at] != &a) ++at;  // the walk skips emptied slots
      for (int level = 0; level < kPrefetchLevels; ++level)
        if (const size_t ahead = at + 1 + static_cast<size_t>(level); ahead < list.size() && list[ahead])
          list[ahead]->Prefetch(level);
      a.Evaluate(dt);
    });
  }
  if (!ahead) return;
  // Nothing planned outlives the frame: a clip's address may be reused.
  for (Animator* a : animators_.items())
    if (a) a->DropAhead();
}

void AnimationSystem::SampleAhead(float dt) {
  const std::vector<Animator*>& list = animators_.items();
  for (Animator* a : list)
    if (a) a->PlanAhead(dt, stats_.sampledAhead);
  engine_.workers().For(list.size(), kAnimatorsPerRange, [&list](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i)
      if (list[i]) list[i]->SampleAhead();
  });
}

}  // namespace nox
