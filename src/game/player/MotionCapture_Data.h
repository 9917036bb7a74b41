#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// One bone pair of a pose copier: `follower` takes the world pose of `target`.
struct MotionCapture_Data {
  MotionCapture_Data() = default;
  MotionCapture_Data(nox::Ref<nox::Transform> followerBone, nox::Ref<nox::Transform> targetBone)
      : follower(std::move(followerBone)), target(std::move(targetBone)) {}

  nox::Ref<nox::Transform> follower;
  nox::Ref<nox::Transform> target;

  // World position, then world rotation; scale is left alone.
  void Follow() const;
};
