#pragma once
#include <cstdint>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"

// One bone pair of a pose copier: `follower` takes the world pose of `target`.
struct MotionCapture_Data {
  MotionCapture_Data() = default;
  MotionCapture_Data(nox::Ref<nox::Transform> followerBone, nox::Ref<nox::Transform> targetBone)
      : follower(std::move(followerBone)), target(std::move(targetBone)) {}

  nox::Ref<nox::Transform> follower;
  nox::Ref<nox::Transform> target;

  // World position, then world rotation; scale is left alone. A bone whose
  // target, parent and own local values are exactly as at its last copy is
  // left as it is: copying again would write the same values.
  void Follow() const;

 private:
  struct LastCopy {
    nox::Vector3 position;
    nox::Quaternion rotation;
    nox::Matrix4x4 parentMatrix;
    const nox::Transform* parent = nullptr;
    uint64_t followerVersion = 0;
    bool done = false;
  };
  bool Unchanged(const nox::Transform& f, nox::Vector3 p, nox::Quaternion q) const;

  mutable LastCopy last_;
};
