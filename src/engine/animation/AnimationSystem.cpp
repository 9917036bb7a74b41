#include "engine/animation/AnimationSystem.h"

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace nox {
namespace {

constexpr size_t kAnimatorsPerRange = 32;
constexpr size_t kWritesPerRange = 32;
constexpr int kPrefetchLevels = 3;  // see Animator::Prefetch
constexpr size_t kPrefetchFrom = 64;

}  // namespace

AnimationSystem& AnimationSystem::Of(Engine& engine) {
  if (auto* s = engine.GetSystem<AnimationSystem>()) return *s;
  return engine.AddSystem(std::make_unique<AnimationSystem>(engine));
}

void AnimationSystem::Animate(float dt) {
  stats_ = {animators_.size(), 0, 0};
  const bool ahead = engine_.workers().threads() > 1 && animators_.size() >= shareFrom;
  if (ahead) {
    tangled_.store(false, std::memory_order_relaxed);
    parentChanges_ = Transform::parentChanges();
    SampleAhead(dt);
    deferring_ = !tangled_.load(std::memory_order_relaxed) && Transform::watchedChildren() == 0;
  }
  try {
    Evaluate(dt);
  } catch (...) {
    WriteDeferred();
    deferring_ = false;
    throw;
  }
  WriteDeferred();
  deferring_ = false;
  if (!ahead) return;
  // Nothing planned outlives the frame: a clip's address may be reused. An
  // evaluation forgets its own plan once it has written the pose, so only
  // animators planned and then not evaluated (switched off meanwhile) are
  // left to forget here.
  if (settled_ == planned_) return;
  for (Animator* a : animators_.items())
    if (a) a->DropAhead();
}

// An animator may be gone once its events have run, so it is not read after
// its evaluation. The next few, present before it, start loading; their
// bones only where this thread writes them. A few animators stay in the
// cache from frame to frame.
void AnimationSystem::Evaluate(float dt) {
  if (animators_.size() < kPrefetchFrom) {
    animators_.ForEach([dt](Animator& a) { a.Evaluate(dt); });
    return;
  }
  const std::vector<Animator*>& list = animators_.items();
  size_t at = 0;
  animators_.ForEach([this, dt, &list, &at](Animator& a) {
    while (list[at] != &a) ++at;  // the walk skips emptied slots
    const bool bones = !deferring_;
    for (int level = 0; level < kPrefetchLevels; ++level)
      if (const size_t ahead = at + 1 + static_cast<size_t>(level); ahead < list.size() && list[ahead])
        list[ahead]->Prefetch(level, bones);
    a.Evaluate(dt);
  });
}

void AnimationSystem::Enlist(Animator& a) {
  animators_.Add(&a);
  ++hosts_[&a.transform()];
}

void AnimationSystem::Delist(Animator& a) {
  animators_.Remove(&a);
  auto it = hosts_.find(&a.transform());
  if (it != hosts_.end() && --it->second <= 0) hosts_.erase(it);
}

int AnimationSystem::HostCount(const Transform& t) const {
  auto it = hosts_.find(&t);
  return it == hosts_.end() ? 0 : it->second;
}

void AnimationSystem::BeforeCalls() { WriteDeferred(); }

// What was checked before the walk holds while the hierarchy and the
// watched transforms stay as they were; an animator enabled meanwhile is not
// evaluated before the next frame.
void AnimationSystem::AfterCalls() {
  if (deferring_ && (Transform::parentChanges() != parentChanges_ || Transform::watchedChildren() != 0)) deferring_ = false;
}

// Each animator writes only its own bones, so any split gives the same bits.
void AnimationSystem::WriteDeferred() {
  if (deferred_.empty()) return;
  stats_.writtenAhead += deferred_.size();
  engine_.workers().For(deferred_.size(), kWritesPerRange, [this](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) deferred_[i]->WriteAhead();
  });
  deferred_.clear();
}

// Planning reads only the animator's own state and the shared controllers
// and clips, and nothing is evaluated until every range is done, so each
// animator is planned and sampled on the thread of its range.
void AnimationSystem::SampleAhead(float dt) {
  const std::vector<Animator*>& list = animators_.items();
  planned_ = settled_ = 0;
  for (Animator* a : list) planned_ += a != nullptr;
  size_t* used = &stats_.sampledAhead;
  size_t* settled = &settled_;
  engine_.workers().For(list.size(), kAnimatorsPerRange, [&list, dt, used, settled](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i)
      if (Animator* a = list[i]) {
        a->PlanAhead(dt, *used, *settled);
        a->SampleAhead();
      }
  });
}

}  // namespace nox
