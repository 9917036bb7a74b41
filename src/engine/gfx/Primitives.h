#pragma once
#include "engine/gfx/MeshData.h"

namespace nox {

// The built-in unit meshes, centred on their origin: a box of side 1, a
// sphere of diameter 1, a capsule of diameter 1 and height 2 along y, a
// cylinder of diameter 1 and height 2 along y, and a 1 x 1 plane in x-z
// facing +y.
class Primitives {
 public:
  static MeshData Box();
  static MeshData Sphere(int rings = 16, int segments = 24);
  static MeshData Capsule(int rings = 8, int segments = 24);
  static MeshData Cylinder(int segments = 24);
  static MeshData Plane();

 private:
  // A sphere of `radius` whose upper half is lifted by `+lift` and lower half
  // by `-lift`; with a lift it is a capsule.
  static MeshData StretchedSphere(float radius, float lift, int rings, int segments);
};

}  // namespace nox
