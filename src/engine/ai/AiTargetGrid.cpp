/*
 * Sorts points by ground cell with a counting sort and answers range lookups from the sorted copy.
 * Build measures the bounds of the present points, settles the cell side, and writes indices and
 * coordinates to matching slots. Query turns its range into a block of cells and tests the points
 * of each row as one run. Both use the same clamped cell functions, so they agree on where a point
 * lies.
 */
#include "engine/ai/AiTargetGrid.h"

#include <algorithm>
#include <cmath>

namespace nox {

namespace {

// Enough cells for sparse worlds without letting a far straggler blow up
// the cell count.
constexpr long long kCellsPerPoint = 4;
constexpr long long kMinCells = 64;
// Keeps a point on the edge of the range from being dropped by rounding.
constexpr float kSlack = 1e-3f;

}  // namespace

int AiTargetGrid::CellX(float x) const {
  // Places outside the bounds fall in the border cells, so a range reaching past the edge needs no
  // case of its own.
  return std::clamp(static_cast<int>(std::floor((x - minX_) / cell_)), 0, columns_ - 1);
}

int AiTargetGrid::CellZ(float z) const {
  return std::clamp(static_cast<int>(std::floor((z - minZ_) / cell_)), 0, rows_ - 1);
}

size_t AiTargetGrid::Cell(Vector2 p) const {
  return static_cast<size_t>(CellZ(p.y)) * static_cast<size_t>(columns_) + static_cast<size_t>(CellX(p.x));
}

void AiTargetGrid::Build(const std::vector<Vector2>& points, const std::vector<char>& present, float cellSize) {
  float maxX = 0.0f, maxZ = 0.0f;
  long long count = 0;
  minX_ = minZ_ = 0.0f;
  for (size_t i = 0; i < points.size(); ++i) {
    if (!present[i]) continue;
    const Vector2 p = points[i];
    if (count++ == 0) {
      minX_ = maxX = p.x;
      minZ_ = maxZ = p.y;
      continue;
    }
    minX_ = std::min(minX_, p.x), maxX = std::max(maxX, p.x);
    minZ_ = std::min(minZ_, p.y), maxZ = std::max(maxZ, p.y);
  }
  cell_ = std::isfinite(cellSize) && cellSize > 0.0f ? cellSize : 1.0f;
  // Ten points get a budget of 64 cells. Spread over 100 by 100 with cells of 5 they would need 21
  // * 21 = 441, so the side doubles to 10 (121 cells) and then 20 (36 cells), which fits.
  const long long budget = std::max(kMinCells, count * kCellsPerPoint);
  auto cellsAlong = [&](float extent) { return static_cast<long long>(extent / cell_) + 1; };
  while (cellsAlong(maxX - minX_) * cellsAlong(maxZ - minZ_) > budget) cell_ *= 2.0f;
  columns_ = static_cast<int>(cellsAlong(maxX - minX_));
  rows_ = static_cast<int>(cellsAlong(maxZ - minZ_));

  const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
  cellStart_.assign(cells + 1, 0);
  for (size_t i = 0; i < points.size(); ++i)
    if (present[i]) ++cellStart_[Cell(points[i])];
  // Turns counts into ends: 2, 0, 3 become 2, 2, 5, and the fill below brings them down to the
  // starts 0, 2, 2.
  for (size_t c = 1; c < cells; ++c) cellStart_[c] += cellStart_[c - 1];
  // The extra entry closes the last cell, whose end Query reads as the start of the next.
  cellStart_[cells] = static_cast<int>(count);
  items_.resize(static_cast<size_t>(count));
  binned_.resize(static_cast<size_t>(count));
  // Each cell's counter runs down from its end, so walking the points
  // backwards leaves a cell's points in index order and its counter at its start.
  for (size_t i = points.size(); i-- > 0;) {
    if (!present[i]) continue;
    const size_t slot = static_cast<size_t>(--cellStart_[Cell(points[i])]);
    items_[slot] = static_cast<int>(i);
    binned_[slot] = points[i];
  }
}

// A radius of 10 becomes 10.011.
float AiTargetGrid::Reach(float radius) { return radius * (1.0f + kSlack) + kSlack; }

bool AiTargetGrid::Within(Vector2 center, float radius, Vector2 point) {
  const float r = Reach(radius);
  const Vector2 d{point.x - center.x, point.y - center.y};
  return d.sqrMagnitude() <= r * r;
}

void AiTargetGrid::Query(Vector2 center, float radius, std::vector<int>& out) const {
  // Written as a negated comparison so that a NaN radius is turned away along with a negative one.
  if (items_.empty() || !(radius >= 0.0f)) return;
  const float r = Reach(radius);
  const float r2 = r * r;
  const int x0 = CellX(center.x - r), x1 = CellX(center.x + r);
  const int z0 = CellZ(center.y - r), z1 = CellZ(center.y + r);
  for (int z = z0; z <= z1; ++z) {
    const size_t row = static_cast<size_t>(z * columns_);
    // Cells of a row are neighbours in cellStart_, so the start of the cell after x1 ends the
    // whole run.
    const int end = cellStart_[row + static_cast<size_t>(x1) + 1];
    for (int k = cellStart_[row + static_cast<size_t>(x0)]; k < end; ++k) {
      const Vector2 d{binned_[static_cast<size_t>(k)].x - center.x, binned_[static_cast<size_t>(k)].y - center.y};
      if (d.sqrMagnitude() <= r2) out.push_back(items_[static_cast<size_t>(k)]);
    }
  }
}

}  // namespace nox
