#pragma once

namespace nox {

// GLSL ES 3.00 sources. Vertex shaders use highp throughout: mediump is
// really half precision on some renderers and makes large ground planes
// z-fight and darken.
struct Shaders {
  static const char* const kLitVertex;
  static const char* const kLitInstancedVertex;
  static const char* const kLitFragment;
  static const char* const kLitPictureFragment;
  static const char* const kLitClippedFragment;
  static const char* const kLitPictureClippedFragment;
  static const char* const kLitDissolveFragment;
  static const char* const kPictureVertex;
  static const char* const kPictureFragment;
  static const char* const kQuadVertex;
  static const char* const kQuadFragment;
  static const char* const kQuadTexturedFragment;
  static const char* const kQuadTexturedCutFragment;
  static const char* const kQuadGlyphFragment;
  static const char* const kQuadFlatFragment;
};

}  // namespace nox
