#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/LiveList.h"

namespace nox {

class Animator;
class Engine;
class Transform;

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
//
// An evaluation with no event, inverse kinematics or root motion leaves its
// bone writes to the pool (without a cross-fade, only where it came out as
// planned; a cross-fade's blend too): they touch only the animator's own
// state, the shared clips, its bones and what hangs below them. They are written
// before anything outside the animators runs (an event, a goal asked for,
// the end of the phase), and only in frames where every animator's bones lie
// under its own object, no animator lies under another, and no watched
// transform has a parent, so no write reaches another animator's bones or a
// watcher, and nobody can tell they were written later.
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
    size_t writtenAhead = 0;  // of them, those whose bones the pool wrote
  };
  const Stats& stats() const { return stats_; }

  LiveList<Animator>& animators() { return animators_; }
  void Animate(float dt) override;

 private:
  friend class Animator;
  // Called by animators as they are enabled and disabled.
  void Enlist(Animator& a);
  void Delist(Animator& a);
  // Whether an enabled animator sits on this transform's object. Reads only.
  bool Hosts(const Transform& t) const;
  // For the evaluation under way: whether its writes may be left to the
  // pool. Not for one that code called out to runs (it may evaluate an
  // animator itself): its writes are made in place, in its order.
  bool deferring() const { return deferring_ && callDepth_ == 0; }
  void Defer(Animator& a) { deferred_.push_back(&a); }
  // Before an animator calls out (an event, a goal asked for): the deferred
  // writes are made, and after it, the deferring stops if what allowed it
  // may have changed.
  void BeforeCalls();
  void AfterCalls();
  void Tangled() { tangled_.store(true, std::memory_order_relaxed); }
  void RebuildHostBits();

  void SampleAhead(float dt);
  void Evaluate(float dt);
  void WriteDeferred();

  Engine& engine_;
  LiveList<Animator> animators_;
  Stats stats_;
  size_t planned_ = 0;  // animators planned this frame
  size_t settled_ = 0;  // of them, evaluated and done with their plans
  std::unordered_map<const Transform*, int> hosts_;  // enabled animators per object
  size_t sharedHosts_ = 0;  // objects with more than one
  // A bit per hash of a host's address, set for every host since the last
  // rebuild: most objects asked about host none, and a clear bit says so
  // without a look into the map.
  std::vector<uint64_t> hostBits_;
  size_t delistedSinceBits_ = 0;
  std::atomic<bool> tangled_{false};  // some animator's bones are not its own this frame
  bool deferring_ = false;
  int callDepth_ = 0;  // animators calling out, one inside another
  uint64_t parentChanges_ = 0;  // as the frame's checks saw them
  std::vector<Animator*> deferred_;
};

}  // namespace nox
