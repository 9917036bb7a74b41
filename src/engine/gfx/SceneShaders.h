#pragma once

namespace nox {

// GLSL ES 3.00 sources of the lit scene pass: a directional light with a
// sky-and-ground ambient, a rim light on silhouettes, contact darkening near
// the floor, the surface pictures and the dissolve's glowing edge.
struct SceneShaders {
  static const char* const kVertex;
  static const char* const kFragment;
};

}  // namespace nox
