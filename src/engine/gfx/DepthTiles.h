#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector3.h"

namespace nox {

// The tiles of a frame where something depth-tested may draw, so that the
// depth buffer is reset only there. With the ground drawn by the clear,
// most of the frame is ground that nothing tests against, and a software
// renderer spends a sixth of its fill writing the far depth over it. A
// shape marks every tile its outline on screen may touch (conservatively:
// the outline of its corners, a pixel of slack; a shape reaching behind
// the eye is cut just before it).
class DepthTiles {
 public:
  static constexpr int kTile = 64;  // pixels
  struct Rect {
    int x, y, width, height;  // pixels, clipped to the frame
  };

  // Whether a renderer gains from resets over tiles: a software renderer
  // does (every cleared pixel is written by its threads); a tiled phone GPU
  // clears a whole buffer for free and would instead load the depth the
  // partial reset leaves in place, so only the named software renderers
  // (by their GL_RENDERER text) get it.
  static bool SuitsRenderer(std::string_view renderer);

  void Reset(int width, int height);
  // The unit mesh's box, [-0.5, 0.5] x [-halfY, halfY] x [-0.5, 0.5], under
  // `modelViewProjection`; wholly outside the view it marks nothing.
  void AddBox(const Matrix4x4& modelViewProjection, float halfY);
  // A flat quad's four world corners under `viewProjection`.
  void AddQuad(const Matrix4x4& viewProjection, const Vector3 corners[4]);
  // Marks what `other`, of the same frame size, marked (nothing otherwise).
  void Include(const DepthTiles& other);
  // The marked tiles as few rectangles: runs along a row, merged with the
  // same run in the rows below.
  const std::vector<Rect>& Rects();
  // The share of the frame's tiles marked.
  float Share() const;

 private:
  struct Point {
    float x, y;
  };
  // Marks what the convex outline of the clip-space points `clip`, whose
  // edges are among `edges`, covers.
  void AddOutline(const Vector4* clip, int count, const uint8_t (*edges)[2], int edgeCount);
  void AddEdge(Point a, Point b);

  int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
  std::vector<uint8_t> marked_;     // rows_ x columns_
  std::vector<float> spanLow_, spanHigh_;  // per row, for the outline being added
  std::vector<Rect> rects_;
};

}  // namespace nox
