#pragma once
#include <memory>
#include <string>
#include <vector>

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
  bool fromCache = false;  // served from an earlier bake of the same geometry
  // The packed tile as Detour made it, before the mesh took it in: a later
  // mesh of the same geometry is made from a copy of it.
  std::vector<unsigned char> tileData;
  bool ok() const { return error.empty(); }
};

// Voxelises static geometry with Recast and packs it as a single-tile Detour
// mesh. Every polygon gets a non-zero flag, since Detour's default query
// filter excludes polygons whose flags are zero.
class NavMeshBuilder {
 public:
  static NavMeshBuildResult Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);
  // A mesh made from a copy of a packed tile; empty if Detour refuses it.
  static NavMeshHandle FromTileData(const std::vector<unsigned char>& tileData);
};

}  // namespace nox
