#pragma once
#include <memory>
#include <string>

#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshGeometry.h"

class dtNavMesh;

namespace nox {

struct NavMeshDeleter {
  void operator()(dtNavMesh* mesh) const;
};
using NavMeshHandle = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

struct NavMeshBuildResult {
  NavMeshHandle mesh;    // the built mesh, until a NavigationSystem takes it over
  std::string error;     // why the build failed; empty on success
  int polygonCount = 0;
  double milliseconds = 0.0;
  bool ok() const { return error.empty(); }
};

// Voxelises static geometry with Recast and packs it as a single-tile Detour
// mesh. Every polygon gets a non-zero flag, since Detour's default query
// filter excludes polygons whose flags are zero.
class NavMeshBuilder {
 public:
  static NavMeshBuildResult Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);
};

}  // namespace nox
