#include "engine/gfx/DepthTiles.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace nox {

bool DepthTiles::SuitsRenderer(std::string_view renderer) {
  for (std::string_view name : {"llvmpipe", "softpipe", "SwiftShader"})
    if (renderer.find(name) != std::string_view::npos) return true;
  return false;
}

namespace {

// Pixels of slack around an outline, for the rasteriser's rounding.
constexpr float kSlack = 1.0f;

constexpr uint8_t kBoxEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                      {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
constexpr uint8_t kQuadEdges[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};

// Which sides of the view volume a clip-space point lies beyond.
int Outside(const Vector4& p) {
  return (p.x < -p.w) | (p.x > p.w) << 1 | (p.y < -p.w) << 2 | (p.y > p.w) << 3 | (p.z < -p.w) << 4 | (p.z > p.w) << 5;
}

int Floor(float v, int tile) { return static_cast<int>(std::floor(v / static_cast<float>(tile))); }

}  // namespace

void DepthTiles::Reset(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  columns_ = (width_ + kTile - 1) / kTile;
  rows_ = (height_ + kTile - 1) / kTile;
  marked_.assign(static_cast<size_t>(columns_) * rows_, 0);
  spanLow_.assign(static_cast<size_t>(rows_), 1e30f);
  spanHigh_.assign(static_cast<size_t>(rows_), -1e30f);
}

void DepthTiles::AddBox(const Matrix4x4& modelViewProjection, float halfY) {
  Vector4 clip[8];
  for (int i = 0; i < 8; ++i) {
    const Vector4 local{i & 1 ? 0.5f : -0.5f, i & 2 ? halfY : -halfY, i & 4 ? 0.5f : -0.5f, 1.0f};
    clip[i] = modelViewProjection * local;
  }
  AddOutline(clip, 8, kBoxEdges, 12);
}

void DepthTiles::AddQuad(const Matrix4x4& viewProjection, const Vector3 corners[4]) {
  Vector4 clip[4];
  for (int i = 0; i < 4; ++i) clip[i] = viewProjection * Vector4{corners[i].x, corners[i].y, corners[i].z, 1.0f};
  AddOutline(clip, 4, kQuadEdges, 4);
}

void DepthTiles::AddOutline(const Vector4* clip, int count, const uint8_t (*edges)[2], int edgeCount) {
  int outside = ~0;
  bool behind = false;
  for (int i = 0; i < count; ++i) {
    outside &= Outside(clip[i]);
    behind = behind || clip[i].z + clip[i].w < 0.0f;
  }
  if (outside != 0) return;  // wholly beyond one side of the view
  auto project = [&](const Vector4& p) {
    return Point{(p.x / p.w * 0.5f + 0.5f) * static_cast<float>(width_),
                 (p.y / p.w * 0.5f + 0.5f) * static_cast<float>(height_)};
  };
  if (!behind) {
    Point screen[8];
    for (int i = 0; i < count; ++i) screen[i] = project(clip[i]);
    // The outline of a convex shape's projection is made of its edges, so
    // the edges' extent within each row of tiles is the outline's.
    for (int e = 0; e < edgeCount; ++e) AddEdge(screen[edges[e][0]], screen[edges[e][1]]);
  } else {
    // Cut at the near plane (z = -w), as drawing cuts it: the corners
    // beyond it and where the edges cross it. The outline is then among
    // the segments between any two of those points.
    Point screen[8 + 12];
    int n = 0;
    for (int i = 0; i < count; ++i)
      if (clip[i].z + clip[i].w >= 0.0f) screen[n++] = project(clip[i]);
    for (int e = 0; e < edgeCount; ++e) {
      const Vector4 &a = clip[edges[e][0]], &b = clip[edges[e][1]];
      const float da = a.z + a.w, db = b.z + b.w;
      if ((da >= 0.0f) == (db >= 0.0f)) continue;
      const float t = da / (da - db);
      screen[n++] = project({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
    }
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) AddEdge(screen[i], screen[j]);
  }
  for (int r = 0; r < rows_; ++r) {
    if (spanLow_[r] > spanHigh_[r]) continue;
    const int c0 = std::max(0, Floor(spanLow_[r], kTile)), c1 = std::min(columns_ - 1, Floor(spanHigh_[r], kTile));
    for (int c = c0; c <= c1; ++c) marked_[static_cast<size_t>(r) * columns_ + c] = 1;
    spanLow_[r] = 1e30f;
    spanHigh_[r] = -1e30f;
  }
}

void DepthTiles::AddEdge(Point a, Point b) {
  const float low = std::min(a.y, b.y) - kSlack, high = std::max(a.y, b.y) + kSlack;
  const int r0 = std::max(0, Floor(low, kTile)), r1 = std::min(rows_ - 1, Floor(high, kTile));
  for (int r = r0; r <= r1; ++r) {
    float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    if (a.y != b.y) {
      // The part of the edge within the row, a pixel of slack above and below.
      const float bandLow = static_cast<float>(r * kTile) - kSlack, bandHigh = static_cast<float>((r + 1) * kTile) + kSlack;
      float t0 = std::clamp((bandLow - a.y) / (b.y - a.y), 0.0f, 1.0f);
      float t1 = std::clamp((bandHigh - a.y) / (b.y - a.y), 0.0f, 1.0f);
      const float xa = a.x + (b.x - a.x) * t0, xb = a.x + (b.x - a.x) * t1;
      x0 = std::min(xa, xb), x1 = std::max(xa, xb);
    }
    spanLow_[r] = std::min(spanLow_[r], x0 - kSlack);
    spanHigh_[r] = std::max(spanHigh_[r], x1 + kSlack);
  }
}

void DepthTiles::Include(const DepthTiles& other) {
  if (other.marked_.size() != marked_.size() || other.columns_ != columns_) return;
  for (size_t i = 0; i < marked_.size(); ++i) marked_[i] |= other.marked_[i];
}

const std::vector<DepthTiles::Rect>& DepthTiles::Rects() {
  rects_.clear();
  size_t previousRow = 0;  // the first rectangle reaching the row below
  for (int r = 0; r < rows_; ++r) {
    const size_t thisRow = rects_.size();
    const int y = r * kTile, h = std::min(kTile, height_ - y);
    for (int c = 0; c < columns_;) {
      if (!marked_[static_cast<size_t>(r) * columns_ + c]) {
        ++c;
        continue;
      }
      int end = c;
      while (end < columns_ && marked_[static_cast<size_t>(r) * columns_ + end]) ++end;
      const int x = c * kTile, w = std::min(end * kTile, width_) - x;
      bool merged = false;
      for (size_t i = previousRow; i < thisRow && !merged; ++i) {
        Rect& below = rects_[i];
        if (below.x == x && below.width == w && below.y + below.height == y) below.height += h, merged = true;
      }
      if (!merged) rects_.push_back({x, y, w, h});
      c = end;
    }
    // Rectangles grown into this row stay open for the next one.
    size_t open = thisRow;
    for (size_t i = previousRow; i < thisRow; ++i)
      if (rects_[i].y + rects_[i].height == y + h) open = std::min(open, i);
    previousRow = open;
  }
  return rects_;
}

float DepthTiles::Share() const {
  size_t n = 0;
  for (uint8_t m : marked_) n += m;
  return static_cast<float>(n) / static_cast<float>(std::max<size_t>(marked_.size(), 1));
}

}  // namespace nox
