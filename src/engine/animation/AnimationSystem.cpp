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
// How far ahead of the animator at hand each level is asked for: the first
// level only names addresses, so it can run furthest ahead; each later level
// reads what the one before loaded.
constexpr size_t kPrefetchDistance[kPrefetchLevels] = {1, 2, 4};
constexpr size_t kPrefetchFrom = 64;
constexpr size_t kHostBitWords = 1024;

// The next few animators of a range start loading what planning or writing
// reads, bones included (see Animator::Prefetch).
void PrefetchAhead(const std::vector<Animator*>& list, size_t at, size_t end) {
  for (int level = 0; level < kPrefetchLevels; ++level)
    if (const size_t ahead = at + kPrefetchDistance[level]; ahead < end && list[ahead])
      list[ahead]->Prefetch(level, Animator::Load::Sharing);
}

size_t HostBit(const Transform* t) {
  return static_cast<size_t>((reinterpret_cast<uintptr_t>(t) >> 4) * 0x9E3779B97F4A7C15ull >> 48) % (kHostBitWords * 64);
}

}  // namespace

AnimationSystem& AnimationSystem::Of(Engine& engine) {
  if (auto* s = engine.GetSystem<AnimationSystem>()) return *s;
  return engine.AddSystem(std::make_unique<AnimationSystem>(engine));
}

void AnimationSystem::Animate(float dt) {
  stats_ = {animators_.size(), 0, 0};
  callDepth_ = 0;
  const bool ahead = engine_.workers().threads() > 1 && animators_.size() >= shareFrom;
  if (ahead) {
    if (delistedSinceBits_ > hosts_.size()) RebuildHostBits();
    tangled_.store(sharedHosts_ > 0, std::memory_order_relaxed);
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
    const Animator::Load load = deferring_ ? Animator::Load::Deferring : Animator::Load::Evaluation;
    for (int level = 0; level < kPrefetchLevels; ++level)
      if (const size_t ahead = at + kPrefetchDistance[level]; ahead < list.size() && list[ahead])
        list[ahead]->Prefetch(level, load);
    a.Evaluate(dt);
  });
}

void AnimationSystem::Enlist(Animator& a) {
  animators_.Add(&a);
  if (++hosts_[&a.transform()] == 2) ++sharedHosts_;
  if (hostBits_.empty()) hostBits_.assign(kHostBitWords, 0);
  const size_t bit = HostBit(&a.transform());
  hostBits_[bit / 64] |= uint64_t{1} << (bit % 64);
}

void AnimationSystem::Delist(Animator& a) {
  animators_.Remove(&a);
  auto it = hosts_.find(&a.transform());
  if (it == hosts_.end()) return;
  if (it->second-- == 2) --sharedHosts_;
  if (it->second <= 0) hosts_.erase(it);
  ++delistedSinceBits_;
}

void AnimationSystem::RebuildHostBits() {
  hostBits_.assign(kHostBitWords, 0);
  for (const auto& [t, n] : hosts_) {
    const size_t bit = HostBit(t);
    hostBits_[bit / 64] |= uint64_t{1} << (bit % 64);
  }
  delistedSinceBits_ = 0;
}

bool AnimationSystem::Hosts(const Transform& t) const {
  const size_t bit = HostBit(&t);
  if (hostBits_.empty() || !(hostBits_[bit / 64] >> (bit % 64) & 1)) return false;
  return hosts_.find(&t) != hosts_.end();
}

void AnimationSystem::BeforeCalls() {
  WriteDeferred();
  ++callDepth_;
}

// What was checked before the walk holds while the hierarchy and the
// watched transforms stay as they were; an animator enabled meanwhile is not
// evaluated before the next frame.
void AnimationSystem::AfterCalls() {
  if (callDepth_ > 0) --callDepth_;
  if (deferring_ && (Transform::parentChanges() != parentChanges_ || Transform::watchedChildren() != 0)) deferring_ = false;
}

// Each animator writes only its own bones, so any split gives the same bits.
void AnimationSystem::WriteDeferred() {
  if (deferred_.empty()) return;
  stats_.writtenAhead += deferred_.size();
  engine_.workers().For(deferred_.size(), kWritesPerRange, [this](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      PrefetchAhead(deferred_, i, end);
      deferred_[i]->WriteAhead();
    }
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
        PrefetchAhead(list, i, end);
        a->PlanAhead(dt, *used, *settled);
        a->SampleAhead();
      }
  });
}

}  // namespace nox
