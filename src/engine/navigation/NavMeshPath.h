#pragma once
#include <vector>

#include "engine/core/Vector3.h"

namespace nox {

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

// The corners of a path on the navigation mesh, start and end included. A
// partial path ends at the reachable point nearest to the asked-for end.
struct NavMeshPath {
  std::vector<Vector3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

  void Clear() {
    corners.clear();
    status = NavMeshPathStatus::PathInvalid;
  }
};

}  // namespace nox
