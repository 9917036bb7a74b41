#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/player/MotionCapture_Data.h"

// Makes one skeleton copy the poses of another, bone by bone, matched by
// name. The pairing is done once in Init; after every frame each follower
// bone is put at its target's world pose.
class MotionCapturer : public nox::Behaviour {
 public:
  nox::Ref<nox::Transform> targetRoot;
  nox::Ref<nox::Transform> followerRoot;
  bool autoSearch = true;
  std::vector<nox::Ref<nox::Transform>> specTargets;
  std::vector<MotionCapture_Data> bonesData;

  // Rebuilds the pairs from the two skeletons as they stand now.
  void Init();
  void Clear();

  void LateUpdate() override;
  void VisitFields(nox::FieldVisitor& v) override;
};
