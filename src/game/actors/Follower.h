#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Callbacks.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace nox {
class Transform;
}
class TransformStateTracker;

// Keeps its object at `offset` from a target's world position after every
// frame, and removes its object when the target's object is destroyed.
class Follower : public nox::Behaviour {
 public:
  nox::Vector3 offset;

  const nox::Ref<nox::Transform>& Target() const { return target; }
  // Leaves the old target's destroy event, detaches this object from its
  // parent and listens for the new target's destruction (through a state
  // tracker on the target, added when it has none).
  void SetTarget(const nox::Ref<nox::Transform>& value);

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  void DestroySceneObject();
  void LeaveTracker();

  nox::Ref<nox::Transform> target;
  nox::Ref<TransformStateTracker> tracker_;
  nox::EventList::Handle destroyHandle_ = 0;
};
