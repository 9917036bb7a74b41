#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/ai/AiTarget.h"
#include "engine/ai/LineOfSight.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"

namespace nox {

class AiVision;
class Engine;
class SceneObject;

// What the enemy AI shares within one engine: the targets visions look
// for, the test of who is hostile to whom, the line-of-sight backend, and
// the enabled visions that noises reach.
class AiWorld final : public EngineSystem {
 public:
  // True when `viewer` should go after `target`.
  using HostilityTest = std::function<bool(const SceneObject& viewer, const SceneObject& target)>;

  // The engine's AI world, added on first use.
  static AiWorld& Of(Engine& engine);

  void AddTarget(Transform& target, int priority = 0, float aimHeight = 1.0f);
  void RemoveTarget(const Transform& target);
  const std::vector<AiTarget>& targets() const { return targets_; }

  // Without a test every target but the viewer itself is hostile.
  void SetHostilityTest(HostilityTest test) { hostility_ = std::move(test); }
  bool hasHostilityTest() const { return static_cast<bool>(hostility_); }
  bool IsHostile(const SceneObject& viewer, const SceneObject& target) const;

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
  std::vector<AiTarget> targets_;
  HostilityTest hostility_;
  std::unique_ptr<LineOfSight> sight_;
  std::vector<AiVision*> visions_;
  std::vector<Ref<AiVision>> alerting_;
};

}  // namespace nox
