#include "engine/gfx/Shaders.h"

#include <string>

namespace nox {

// Lighting per vertex: a directional light is constant across a flat face,
// so boxes come out as lit per pixel, and round bodies are finely enough
// divided for the shading to stay smooth. Sky light from above with a
// darker bounce from below; bodies (plain surfaces, uBody 1) add a
// highlight and a cool rim where they turn away from the eye, so their
// outline reads against the ground (large plain meshes, uBody 0, have too
// few vertices for either to show right, and need no outline); walls and bodies darken where they meet the floor.
// The pictures' coordinates are linear across each face, so they are
// worked out here too. uSurface: 0 plain, 1 ground (flat; its joints are
// drawn over it), 2 wall picture across the world on the face's dominant
// plane, 3 crate picture once per face of the unit mesh, 4 glowing.

// The lit vertex shader's body, fed per draw (uniforms) or per instance
// (attributes) through the names defined before it. The highlight and rim
// go into the vertex colour: a sum interpolates as its parts do, so the
// pixel shaders read one colour (the pictured surfaces have neither, so the
// picture multiplies the colour alone).
namespace {

constexpr const char* kLitVertexBody = R"(out highp vec3 vWorld;
out mediump vec4 vColor;
out highp vec2 vUv;
highp vec2 PlaneOf(highp vec3 p, highp vec3 n) {
  highp vec3 a = abs(n);
  if (a.x > a.y && a.x > a.z) return p.zy;
  if (a.y > a.z) return p.xz;
  return p.xy;
}
void main() {
  highp vec4 world = MODEL * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  gl_Position = uViewProjection * world;
  highp vec3 n = normalize(NORMAL_MATRIX * aNormal);
  vUv = vec2(0.0);
  if (SURFACE == 4) {
    vColor = vec4(min(COLOR.rgb * 1.4 + 0.35, vec3(1.0)), COLOR.a);
    return;
  }
  highp vec3 toLight = -uLightDirection;
  highp float diffuse = max(dot(n, toLight), 0.0);
  highp vec3 ambient = uAmbient * mix(0.55, 1.1, n.y * 0.5 + 0.5);
  highp float contact = SURFACE == 1 ? 1.0 : mix(0.62, 1.0, clamp(world.y / 0.7, 0.0, 1.0));
  highp float picture = SURFACE == 2 || SURFACE == 3 ? 1.7 : 1.0;
  vColor = vec4(COLOR.rgb * picture * (ambient + uLightColor * diffuse) * contact, COLOR.a);
  if (SURFACE == 0) {
    highp vec3 toEye = normalize(uEye - world.xyz);
    highp float rim = pow(1.0 - max(dot(n, toEye), 0.0), 2.5);
    highp float rimLit = 0.35 + 0.65 * max(dot(n, -vec3(uLightDirection.x, 0.0, uLightDirection.z)) * 0.5 + 0.5, 0.0);
    highp float specular = pow(max(dot(n, normalize(toLight + toEye)), 0.0), 32.0) * 0.18;
    vColor.rgb += (uLightColor * specular + vec3(0.55, 0.65, 0.85) * rim * rimLit * 0.8) * BODY;
  } else if (SURFACE == 2) {
    vUv = PlaneOf(world.xyz, n) / TILE_SIZE;
  } else if (SURFACE == 3) {
    vUv = PlaneOf(aPosition, aNormal) + 0.5;
  }
}
)";

const std::string kLitVertexSource = std::string(R"(#version 300 es
layout(location = 0) in highp vec3 aPosition;
layout(location = 1) in highp vec3 aNormal;
uniform highp mat4 uModel;
uniform highp mat4 uViewProjection;
uniform highp mat3 uNormalMatrix;
uniform highp vec4 uColor;
uniform highp vec3 uLightDirection;
uniform highp vec3 uLightColor;
uniform highp vec3 uAmbient;
uniform highp vec3 uEye;
uniform int uSurface;
uniform highp float uTileSize;
uniform highp float uBody;
#define MODEL uModel
#define NORMAL_MATRIX uNormalMatrix
#define COLOR uColor
#define SURFACE uSurface
#define TILE_SIZE uTileSize
#define BODY uBody
)") + kLitVertexBody;

// The same with each mesh's matrices, colour and surface as attributes of
// its instance (see MeshInstance): x the surface, y the tile size, z 1 for
// a body.
const std::string kLitInstancedVertexSource = std::string(R"(#version 300 es
layout(location = 0) in highp vec3 aPosition;
layout(location = 1) in highp vec3 aNormal;
layout(location = 2) in highp mat4 aModel;
layout(location = 6) in highp mat3 aNormalMatrix;
layout(location = 9) in highp vec4 aColor;
layout(location = 10) in highp vec3 aSurface;
uniform highp mat4 uViewProjection;
uniform highp vec3 uLightDirection;
uniform highp vec3 uLightColor;
uniform highp vec3 uAmbient;
uniform highp vec3 uEye;
#define MODEL aModel
#define NORMAL_MATRIX aNormalMatrix
#define COLOR aColor
#define SURFACE int(aSurface.x + 0.5)
#define TILE_SIZE aSurface.y
#define BODY aSurface.z
)") + kLitVertexBody;

// The opaque meshes' pixel shader, one program per set of switches so that
// none of them branches: PICTURE multiplies the colour by the surface's
// picture; CUT cuts off what lies below uFloor, as a ground drawn by the
// clear would have hidden it (only meshes reaching below it use it: without
// a discard the depth test can run before a pixel is shaded).
constexpr const char* kLitOpaqueBody = R"(precision mediump float;
in mediump vec4 vColor;
#ifdef PICTURE
in highp vec2 vUv;
uniform sampler2D uPicture;
#endif
#ifdef CUT
in highp vec3 vWorld;
uniform highp float uFloor;
#endif
out vec4 fragColor;
void main() {
#ifdef CUT
  if (vWorld.y < uFloor) discard;
#endif
#ifdef PICTURE
  fragColor = vec4(vColor.rgb * texture(uPicture, vUv).rgb, vColor.a);
#else
  fragColor = vColor;
#endif
}
)";

std::string LitOpaque(const char* switches) { return std::string("#version 300 es\n") + switches + kLitOpaqueBody; }

const std::string kLitFragmentSource = LitOpaque("");
const std::string kLitPictureFragmentSource = LitOpaque("#define PICTURE\n");
const std::string kLitClippedFragmentSource = LitOpaque("#define CUT\n");
const std::string kLitPictureClippedFragmentSource = LitOpaque("#define PICTURE\n#define CUT\n");

}  // namespace

const char* const Shaders::kLitVertex = kLitVertexSource.c_str();
const char* const Shaders::kLitInstancedVertex = kLitInstancedVertexSource.c_str();
const char* const Shaders::kLitFragment = kLitFragmentSource.c_str();
const char* const Shaders::kLitPictureFragment = kLitPictureFragmentSource.c_str();
const char* const Shaders::kLitClippedFragment = kLitClippedFragmentSource.c_str();
const char* const Shaders::kLitPictureClippedFragment = kLitPictureClippedFragmentSource.c_str();

// Smooth value noise in world space, so the coat breaks into blotches
// whose edges glow as they retreat.
const char* const Shaders::kLitDissolveFragment = R"(#version 300 es
precision mediump float;
in highp vec3 vWorld;
in mediump vec4 vColor;
uniform float uDissolve;
uniform highp float uFloor;
out vec4 fragColor;
highp float Hash(highp vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
highp float ValueNoise(highp vec3 p) {
  highp vec3 i = floor(p), f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  highp float a = mix(Hash(i), Hash(i + vec3(1, 0, 0)), f.x);
  highp float b = mix(Hash(i + vec3(0, 1, 0)), Hash(i + vec3(1, 1, 0)), f.x);
  highp float c = mix(Hash(i + vec3(0, 0, 1)), Hash(i + vec3(1, 0, 1)), f.x);
  highp float d = mix(Hash(i + vec3(0, 1, 1)), Hash(i + vec3(1, 1, 1)), f.x);
  return mix(mix(a, b, f.y), mix(c, d, f.y), f.z);
}
void main() {
  if (vWorld.y < uFloor) discard;
  vec3 edge = vec3(0.0);
  if (uDissolve > 0.0) {
    highp float n = ValueNoise(vWorld * 11.0) * 0.88 + Hash(floor(vWorld * 40.0)) * 0.12;
    highp float cut = uDissolve * 1.15 - 0.05;
    if (n < cut) discard;
    edge = vec3(0.75, 0.3, 1.0) * (1.0 - smoothstep(0.0, 0.06, n - cut));
  }
  fragColor = vec4(vColor.rgb + edge, vColor.a);
}
)";

// One triangle that covers the whole frame (made from the vertex number, no
// buffer), sampling a picture of the frame's shape: the world drawn at a
// render scale, stretched over the frame.
const char* const Shaders::kPictureVertex = R"(#version 300 es
out highp vec2 vUv;
void main() {
  highp vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const Shaders::kPictureFragment = R"(#version 300 es
precision mediump float;
in highp vec2 vUv;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() {
  fragColor = texture(uPicture, vUv);
}
)";

const char* const Shaders::kQuadVertex = R"(#version 300 es
layout(location = 0) in highp vec3 aPosition;
layout(location = 1) in highp vec2 aUv;
layout(location = 2) in highp vec4 aColor;
layout(location = 3) in highp vec4 aFill;
uniform highp mat4 uMatrix;
out highp vec2 vUv;
out highp vec4 vColor;
out highp vec4 vFill;
out highp float vHeight;
void main() {
  vUv = aUv;
  vHeight = aPosition.y;
  vColor = aColor;
  vFill = aFill;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// vFill: the point's place in its rect (xy in 0..1), the fill mode and the
// share shown. uCoverage: the texture holds glyph coverage in red. World
// quads below uFloor are cut off (see ClearedFloor).
const char* const Shaders::kQuadFragment = R"(#version 300 es
precision mediump float;
in highp vec2 vUv;
in highp vec4 vColor;
in highp vec4 vFill;
in highp float vHeight;
uniform sampler2D uTexture;
uniform int uCoverage;
uniform highp float uFloor;
out vec4 fragColor;
void main() {
  if (vHeight < uFloor) discard;
  int mode = int(vFill.z + 0.5);
  highp float amount = vFill.w;
  if (mode == 1 && vFill.x > amount) discard;
  if (mode == 2 && vFill.y > amount) discard;
  if (mode == 3) {
    highp vec2 d = vFill.xy - 0.5;
    highp float turn = atan(d.x, d.y) / 6.2831853;
    if (turn < 0.0) turn += 1.0;
    if (turn > amount) discard;
  }
  vec4 t = texture(uTexture, vUv);
  fragColor = uCoverage == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

// The common quads: a whole picture in a colour, and glyph coverage.
const char* const Shaders::kQuadTexturedFragment = R"(#version 300 es
precision mediump float;
in highp vec2 vUv;
in highp vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  fragColor = vColor * t;
}
)";

// A whole picture in a colour for world quads that reach below a ground
// drawn by the clear: only the cut, no fill modes.
const char* const Shaders::kQuadTexturedCutFragment = R"(#version 300 es
precision mediump float;
in highp vec2 vUv;
in highp vec4 vColor;
in highp float vHeight;
uniform sampler2D uTexture;
uniform highp float uFloor;
out vec4 fragColor;
void main() {
  if (vHeight < uFloor) discard;
  fragColor = vColor * texture(uTexture, vUv);
}
)";

const char* const Shaders::kQuadGlyphFragment = R"(#version 300 es
precision mediump float;
in highp vec2 vUv;
in highp vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  fragColor = vec4(vColor.rgb, vColor.a * t.r);
}
)";

const char* const Shaders::kQuadFlatFragment = R"(#version 300 es
precision mediump float;
in highp vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)";

}  // namespace nox
