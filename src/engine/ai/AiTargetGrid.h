#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Vector2.h"

namespace nox {

// Points on the ground plane (x, z) binned into square cells, so that a look
// reads only the cells its range touches. Built in one pass (a count per
// cell, then the points in cell order); the arrays keep their capacity, so
// rebuilding the same number of points allocates nothing.
class AiTargetGrid {
 public:
  // Bins `points[i]` for every i with `present[i]` (finite points only); `cellSize` is the side of
  // a cell, grown when the points would need too many cells.
  void Build(const std::vector<Vector2>& points, const std::vector<char>& present, float cellSize);
  // Appends the indices of the binned points within `radius` of `center`
  // (a little more, never less), in no particular order.
  void Query(Vector2 center, float radius, std::vector<int>& out) const;
  // The test Query applies to each binned point.
  static bool Within(Vector2 center, float radius, Vector2 point);

 private:
  static float Reach(float radius);  // the radius with a little slack for rounding
  int CellX(float x) const;
  int CellZ(float z) const;
  size_t Cell(Vector2 p) const;

  float cell_ = 1.0f;
  float minX_ = 0.0f;
  float minZ_ = 0.0f;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<int> cellStart_;  // columns_ * rows_ + 1 offsets into items_
  std::vector<int> items_;      // point indices, cell by cell
  std::vector<Vector2> binned_;  // the points of items_, in the same order
};

}  // namespace nox
