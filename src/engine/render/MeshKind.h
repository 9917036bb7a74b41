#pragma once

namespace nox {

// The built-in unit meshes, centred on their origin: a box of side 1, a
// sphere of diameter 1, a capsule of diameter 1 and height 2 along y, a
// cylinder of diameter 1 and height 2 along y, and a 1 x 1 plane in x-z
// facing +y.
enum class MeshKind { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4 };

}  // namespace nox
