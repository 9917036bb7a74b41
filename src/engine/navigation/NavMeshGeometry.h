#pragma once
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace nox {

// A solid region no agent may stand in: a convex footprint (x, z) between
// two heights.
struct NavMeshObstacleVolume {
  std::vector<float> footprint;  // x, y, z per corner, in hull order
  float minY = 0.0f;
  float maxY = 0.0f;

  bool operator==(const NavMeshObstacleVolume&) const = default;
};

// Static level geometry the navigation mesh is built from: triangles, each
// walkable (ground, ramps) or not (obstacles). Recast sees only surfaces, so
// an obstacle's top would become an island and the floor inside a closed
// box taller than an agent a pocket: obstacle triangles are never walkable,
// and a box obstacle also clears the whole volume it encloses.
class NavMeshGeometry {
 public:
  void AddTriangle(Vector3 a, Vector3 b, Vector3 c, bool walkable = true);
  // Indexed triangles. Returns an empty string, or what is wrong (the
  // offending triangle by number); nothing is added on error.
  std::string AddMesh(const std::vector<Vector3>& vertices, const std::vector<int>& indices, bool walkable = true);
  // A flat walkable rectangle of `size` (x, z) centred on `center`.
  void AddGround(Vector3 center, Vector2 size);
  // A closed box of full extent `size`. An obstacle unless `walkable`, in
  // which case its top can be walked on.
  void AddBox(Vector3 center, Vector3 size, Quaternion rotation = Quaternion::identity(), bool walkable = false);

  const std::vector<float>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  const std::vector<unsigned char>& walkable() const { return walkable_; }
  const std::vector<NavMeshObstacleVolume>& obstacles() const { return obstacles_; }
  int vertexCount() const { return static_cast<int>(vertices_.size() / 3); }
  int triangleCount() const { return static_cast<int>(walkable_.size()); }
  // First problem found (a coordinate that is not finite), or empty.
  std::string Validate() const;
  // Same triangles, walkable flags and obstacle volumes, in the same order.
  bool operator==(const NavMeshGeometry&) const = default;

 private:
  int AddVertex(Vector3 v);

  std::vector<float> vertices_;
  std::vector<int> indices_;
  std::vector<unsigned char> walkable_;
  std::vector<NavMeshObstacleVolume> obstacles_;
};

}  // namespace nox
