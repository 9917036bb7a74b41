#pragma once
#include <array>

#include "engine/gfx/MeshData.h"
#include "engine/render/MeshKind.h"

namespace nox {

// How finely the round unit meshes (sphere, capsule, cylinder) are cut,
// picked per draw from the size of their outline on screen: a software
// renderer shades every vertex and sets up every triangle on the drawing
// thread, and a fighter far off needs a fraction of the triangles of one
// filling the view. A polygon of n segments strays inside its circle of
// radius r by r (1 - cos(pi / n)); each level serves the outlines it keeps
// within half a pixel. The finest level is the mesh every size used before,
// so large bodies look as they did. Boxes and planes have one level.
class MeshDetail {
 public:
  static constexpr int kLevels = 4;
  static constexpr int kFinest = kLevels - 1;
  // Segments around the round axis at each level, coarsest first.
  static constexpr std::array<int, kLevels> kSegments = {8, 12, 16, 24};
  static constexpr float kTolerancePixels = 0.5f;

  // How far inside its circle a polygon of `segments` lies, at this radius.
  static float Stray(int segments, float radiusPixels);
  // The coarsest level whose outline stays within the tolerance at this
  // radius on screen; the finest beyond what any level keeps.
  static int LevelFor(float radiusPixels);
  // Whether the kind has more than one level.
  static bool Round(MeshKind kind);
  // The unit mesh of the kind at the level (the only one for boxes and planes).
  static MeshData Make(MeshKind kind, int level);
};

}  // namespace nox
