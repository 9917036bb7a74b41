#pragma once

namespace nox {

// GLSL ES 3.00 sources. Vertex shaders use highp throughout: mediump is
// really half precision on some renderers and makes large ground planes
// z-fight and darken.
struct Shaders {
  static const char* const kQuadVertex;
  static const char* const kQuadFragment;
};

}  // namespace nox
