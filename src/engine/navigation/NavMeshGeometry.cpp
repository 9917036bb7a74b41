/*
 * Gathers level geometry in the flat arrays Recast reads: three floats per vertex, three indices
 * and one walkable byte per triangle. The adding methods only append and keep these arrays in
 * step. Coordinates are not checked on the way in; Validate does that in one pass.
 */
#include "engine/navigation/NavMeshGeometry.h"

#include <algorithm>
#include <cmath>

namespace nox {

namespace {

// Convex hull of the points' (x, z) projections, counter-clockwise.
std::vector<Vector3> FootprintHull(std::vector<Vector3> p) {
  // Sorting by x, then z, lets one sweep forwards and one backwards each build half of the hull.
  std::sort(p.begin(), p.end(), [](Vector3 a, Vector3 b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
  auto cross = [](Vector3 o, Vector3 a, Vector3 b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); };
  std::vector<Vector3> hull(2 * p.size());
  size_t k = 0;
  // A turn of zero is popped too, which removes collinear and repeated points. An upright box
  // projects its eight corners onto four places, and four remain.
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
    hull[k++] = p[i];
  }
  // The bound `lower` keeps this sweep from popping points of the first half.
  for (size_t i = p.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
    hull[k++] = p[i];
  }
  // The backward sweep ends on the starting point again, so the last entry is dropped.
  hull.resize(k > 0 ? k - 1 : 0);
  return hull;
}

}  // namespace

int NavMeshGeometry::AddVertex(Vector3 v) {
  vertices_.insert(vertices_.end(), {v.x, v.y, v.z});
  return vertexCount() - 1;
}

void NavMeshGeometry::AddTriangle(Vector3 a, Vector3 b, Vector3 c, bool walkable) {
  // Recast takes counter-clockwise triangles seen from above as up-facing.
  int ia = AddVertex(a), ib = AddVertex(b), ic = AddVertex(c);
  indices_.insert(indices_.end(), {ia, ib, ic});
  walkable_.push_back(walkable ? 1 : 0);
}

std::string NavMeshGeometry::AddMesh(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                                     bool walkable) {
  if (indices.size() % 3 != 0)
    return "index count " + std::to_string(indices.size()) + " is not a multiple of 3";
  // Every index is checked before anything is appended, so an early return leaves the arrays
  // untouched.
  for (size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= vertices.size())
      return "triangle " + std::to_string(i / 3) + ": index " + std::to_string(indices[i]) + " is outside the " +
             std::to_string(vertices.size()) + " vertices";
  }
  // Taken before the vertices go in: with 10 already present, index 2 becomes 12.
  int base = vertexCount();
  for (Vector3 v : vertices) AddVertex(v);
  for (int i : indices) indices_.push_back(base + i);
  walkable_.insert(walkable_.end(), indices.size() / 3, walkable ? 1 : 0);
  return {};
}

void NavMeshGeometry::AddGround(Vector3 center, Vector2 size) {
  float hx = size.x * 0.5f, hz = size.y * 0.5f;
  Vector3 a = center + Vector3(-hx, 0, -hz), b = center + Vector3(hx, 0, -hz);
  Vector3 c = center + Vector3(hx, 0, hz), d = center + Vector3(-hx, 0, hz);
  // The order a, d, c gives a normal along +y. With a, b, c it would point down, and the slope
  // test would clear the ground.
  AddTriangle(a, d, c, true);
  AddTriangle(a, c, b, true);
}

void NavMeshGeometry::AddBox(Vector3 center, Vector3 size, Quaternion rotation, bool walkable) {
  Vector3 h = size * 0.5f;
  std::vector<Vector3> corners;
  corners.reserve(8);
  // Bits 0, 1 and 2 of i choose the +x, +y and +z side, so corner 6 is (-x, +y, +z). The face
  // table relies on this numbering.
  for (int i = 0; i < 8; ++i) {
    Vector3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    corners.push_back(center + rotation * local);
  }
  // Faces wound outward; only the winding of the top matters to Recast.
  static const std::vector<int> faces = {
      2, 6, 7, 2, 7, 3,  // top (+y)
      0, 1, 5, 0, 5, 4,  // bottom
      0, 4, 6, 0, 6, 2,  // -x
      1, 3, 7, 1, 7, 5,  // +x
      0, 2, 3, 0, 3, 1,  // -z
      4, 5, 7, 4, 7, 6,  // +z
  };
  AddMesh(corners, faces, walkable);
  // A walkable box gets no volume, as clearing it would take the top away as well.
  if (walkable) return;
  NavMeshObstacleVolume volume;
  volume.minY = volume.maxY = corners[0].y;
  // Heights are taken after rotation, so a tilted box blocks its whole vertical extent over its
  // whole footprint.
  for (Vector3 c : corners) {
    volume.minY = std::min(volume.minY, c.y);
    volume.maxY = std::max(volume.maxY, c.y);
  }
  for (Vector3 c : FootprintHull(corners)) volume.footprint.insert(volume.footprint.end(), {c.x, c.y, c.z});
  obstacles_.push_back(std::move(volume));
}

std::string NavMeshGeometry::Validate() const {
  for (size_t i = 0; i < vertices_.size(); ++i)
    if (!std::isfinite(vertices_[i])) return "vertex " + std::to_string(i / 3) + " has a coordinate that is not finite";
  return {};
}

}  // namespace nox
