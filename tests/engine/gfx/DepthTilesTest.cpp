#include "engine/gfx/DepthTiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace nox::test {
namespace {

// A 640x480 frame (10 x 7.5 tiles) seen by a camera at the origin looking
// along -z, as GL's eye space.
Matrix4x4 Projection() { return Matrix4x4::Perspective(60, 640.0f / 480.0f, 0.3f, 100); }

// Which tile columns and rows the rectangles cover, each at most once.
std::vector<int> Painted(const std::vector<DepthTiles::Rect>& rects) {
  std::vector<int> grid(10 * 8, 0);
  for (const DepthTiles::Rect& r : rects)
    for (int y = r.y; y < r.y + r.height; y += DepthTiles::kTile)
      for (int x = r.x; x < r.x + r.width; x += DepthTiles::kTile) ++grid[(y / 64) * 10 + x / 64];
  return grid;
}

// Every pixel a shape draws lies in a marked tile; shapes away from the
// view mark nothing, and one reaching behind the eye is cut at the near
// plane.
TEST(DepthTilesTest, MarksWhatShapesMayCoverAndNoMore) {
  struct Case {
    const char* name;
    Vector3 at;
    float size;
    float low, high;  // share of the frame's tiles
  };
  const Case cases[] = {
      {"small box ahead", {0, 0, -10}, 1, 0.01f, 0.1f},
      {"box off to the side, out of view", {40, 0, -10}, 1, 0, 0},
      {"box behind the eye", {0, 0, 10}, 1, 0, 0},
      {"box around the eye", {0, 0, 0}, 2, 1, 1},
      {"box beside the eye reaching behind it", {1.5f, 0, 0}, 2, 0.1f, 0.4f},
  };
  for (const Case& c : cases) {
    DepthTiles tiles;
    tiles.Reset(640, 480);
    tiles.AddBox(Projection() * Matrix4x4::TRS(c.at, Quaternion::identity(), Vector3::one() * c.size), 0.5f);
    EXPECT_GE(tiles.Share(), c.low) << c.name;
    EXPECT_LE(tiles.Share(), c.high) << c.name;
  }
  // A box seen corner on: each corner's pixel lies in a painted tile.
  DepthTiles tiles;
  tiles.Reset(640, 480);
  const Matrix4x4 mvp = Projection() * Matrix4x4::TRS({1, -1, -6}, Quaternion::Euler(30, 40, 0), {2, 1, 1});
  tiles.AddBox(mvp, 1.0f);
  EXPECT_GT(tiles.Share(), 0.0f);
  EXPECT_LT(tiles.Share(), 0.5f);
  const std::vector<int> grid = Painted(tiles.Rects());
  EXPECT_LE(*std::max_element(grid.begin(), grid.end()), 1);  // rectangles never overlap
  for (int i = 0; i < 8; ++i) {
    const Vector4 p = mvp * Vector4{i & 1 ? 0.5f : -0.5f, i & 2 ? 1.0f : -1.0f, i & 4 ? 0.5f : -0.5f, 1.0f};
    const int x = static_cast<int>((p.x / p.w * 0.5f + 0.5f) * 640), y = static_cast<int>((p.y / p.w * 0.5f + 0.5f) * 480);
    if (x < 0 || x >= 640 || y < 0 || y >= 480) continue;
    EXPECT_EQ(grid[(y / 64) * 10 + x / 64], 1) << "corner " << i;
  }
}

// A long thin quad across the frame marks the tiles along it, not its
// bounding rectangle, and the rows' runs merge into few rectangles.
TEST(DepthTilesTest, ADiagonalStreakMarksOnlyTheTilesAlongIt) {
  DepthTiles tiles;
  tiles.Reset(640, 480);
  const Vector3 corners[4] = {{-3.8f, -2.8f, -5}, {3.8f, 2.7f, -5}, {3.8f, 2.8f, -5}, {-3.8f, -2.7f, -5}};
  tiles.AddQuad(Projection(), corners);
  EXPECT_LT(tiles.Share(), 0.4f);
  const std::vector<int> grid = Painted(tiles.Rects());
  EXPECT_EQ(grid[0], 1);  // bottom-left, where it starts
  EXPECT_EQ(grid[7 * 10 + 9], 1);  // top-right, where it ends
  EXPECT_EQ(grid[7 * 10 + 0], 0);  // top-left, far from it
  // Two shapes: the tiles of both.
  DepthTiles full;
  full.Reset(640, 480);
  full.AddQuad(Projection(), corners);
  const Vector3 across[4] = {{-10, -10, -5}, {10, -10, -5}, {10, 10, -5}, {-10, 10, -5}};
  full.AddQuad(Projection(), across);
  EXPECT_FLOAT_EQ(full.Share(), 1.0f);
  EXPECT_EQ(full.Rects().size(), 1u);
}

// Resets over tiles pay only where every cleared pixel costs the renderer's
// own threads; a phone GPU clears a whole buffer for free.
TEST(DepthTilesTest, OnlySoftwareRenderersResetByTiles) {
  struct Case {
    const char* renderer;
    bool byTiles;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Google SwiftShader", true},
      {"Mali-G78", false},
      {"Adreno (TM) 650", false},
      {"PowerVR Rogue GE8320", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(DepthTiles::SuitsRenderer(c.renderer), c.byTiles) << c.renderer;
}

}  // namespace
}  // namespace nox::test
