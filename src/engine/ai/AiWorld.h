#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/ai/AiTarget.h"
#include "engine/ai/AiTargetGrid.h"
#include "engine/ai/LineOfSight.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace nox {

class AiVision;
class Component;
class Engine;
class SceneObject;

// What the enemy AI shares within one engine: the targets visions look
// for, the test of who is hostile to whom, the line-of-sight backend, and
// the enabled visions that noises reach. Looks read the targets near the
// viewer from a grid of their positions; the grid hears every move of a
// target (its transform's watcher), so it is never out of date.
class AiWorld final : public EngineSystem, private Transform::Watcher {
 public:
  // True when `viewer` should go after `target`.
  using HostilityTest = std::function<bool(const SceneObject& viewer, const SceneObject& target)>;

  // Hostility for worlds whose objects carry their side in one component:
  // `targetSide` and `viewerSide` find that component (or nullptr) on an
  // object, and `hostile` compares two sides, either possibly missing. The
  // world keeps each target's side until the target's components change,
  // and a look finds the viewer's side once, so no pair looks anything up.
  struct SideRule {
    const Component* (*targetSide)(const SceneObject& target) = nullptr;
    const Component* (*viewerSide)(const SceneObject& viewer) = nullptr;
    bool (*hostile)(const Component* viewerSide, const Component* targetSide) = nullptr;
  };

  // A viewer as a look sees it: its object and its side.
  struct Viewer {
    const SceneObject* object = nullptr;
    const Component* side = nullptr;
  };

  AiWorld() = default;
  AiWorld(const AiWorld&) = delete;
  AiWorld& operator=(const AiWorld&) = delete;
  ~AiWorld() override;

  // The engine's AI world, added on first use.
  static AiWorld& Of(Engine& engine);

  void AddTarget(Transform& target, int priority = 0, float aimHeight = 1.0f);
  // Empties the target's entry at once; the entry leaves targets() at the
  // frame's end with those of destroyed targets.
  void RemoveTarget(const Transform& target);
  // In the order they were added; an empty entry is a target removed or
  // destroyed during this frame.
  const std::vector<AiTarget>& targets() const { return targets_; }

  // Without a test or rule every target but the viewer itself is hostile.
  // Setting one replaces the other.
  void SetHostilityTest(HostilityTest test);
  void SetSideRule(SideRule rule);
  bool hasHostilityTest() const { return static_cast<bool>(hostility_) || rule_.hostile; }
  bool IsHostile(const SceneObject& viewer, const SceneObject& target) const;
  Viewer ViewerOf(const SceneObject& viewer) const;
  // The same answer as IsHostile for the target at `index` of targets().
  bool IsHostile(const Viewer& viewer, size_t index);

  // The indices into targets() of every target within `range` of `center`
  // on the ground plane (and perhaps a few beyond it), ascending. The list
  // lives until the next call.
  const std::vector<int>& TargetsNear(Vector3 center, float range);

  void SetLineOfSight(std::unique_ptr<LineOfSight> sight) { sight_ = std::move(sight); }
  bool IsBlocked(Vector3 from, Vector3 to) const { return sight_ && sight_->IsBlocked(from, to); }

  // Alerts every enabled vision strictly closer than `range` to `origin`
  // toward `origin`; visions already alerted or chasing stay as they are.
  // Returns how many were alerted.
  int AlertWithin(Vector3 origin, float range);

  void Register(AiVision& vision);
  void Unregister(AiVision& vision);
  const std::vector<AiVision*>& visions() const { return visions_; }

  // Drops targets whose objects are gone.
  void EndFrame() override;

 private:
  // What the world keeps beside each target, at the same index.
  struct TargetCache {
    const Component* side = nullptr;  // valid while componentsVersion holds
    uint64_t componentsVersion = 0;
    bool sideKnown = false;
    bool moved = false;  // moved since binned, or not binned: listed in moved_
  };

  int IndexOf(const Transform& target) const;
  void WorldPoseStale(int tag) override;
  void MarkMoved(size_t index);
  void Rebin();
  void SettleMoved();
  void Unwatch();
  const Component* TargetSide(size_t index, const SceneObject& target);
  const Component* FindTargetSide(size_t index, const SceneObject& target);

  std::vector<AiTarget> targets_;
  std::vector<TargetCache> cache_;
  std::vector<int> moved_;
  std::vector<Vector2> points_;
  std::vector<char> binned_;
  std::vector<int> near_;
  std::vector<int> found_;          // the grid's answer, before moved targets are sorted in
  std::vector<uint64_t> nearBits_;  // one bit per target, clear between looks
  AiTargetGrid grid_;
  bool rebin_ = true;
  HostilityTest hostility_;
  SideRule rule_;
  std::unique_ptr<LineOfSight> sight_;
  std::vector<AiVision*> visions_;
  std::vector<Ref<AiVision>> alerting_;
};

// Inlined into the look's walk over the targets near a viewer: it runs once
// for each of them.
inline bool AiWorld::IsHostile(const Viewer& viewer, size_t index) {
  const SceneObject& target = targets_[index].transform->sceneObject();
  if (viewer.object == &target) return false;
  if (rule_.hostile) return rule_.hostile(viewer.side, TargetSide(index, target));
  return !hostility_ || hostility_(*viewer.object, target);
}

inline const Component* AiWorld::TargetSide(size_t index, const SceneObject& target) {
  const TargetCache& c = cache_[index];
  if (c.sideKnown && c.componentsVersion == target.componentsVersion()) return c.side;
  return FindTargetSide(index, target);
}

}  // namespace nox
