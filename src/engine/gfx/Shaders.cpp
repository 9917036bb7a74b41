#include "engine/gfx/Shaders.h"

namespace nox {

// Lighting per vertex: a directional light is constant across a flat face,
// so boxes come out as lit per pixel, and round bodies are finely enough
// divided for the shading to stay smooth.
const char* const Shaders::kLitVertex = R"(#version 300 es
layout(location = 0) in highp vec3 aPosition;
layout(location = 1) in highp vec3 aNormal;
uniform highp mat4 uModel;
uniform highp mat4 uViewProjection;
uniform highp mat3 uNormalMatrix;
uniform highp vec4 uColor;
uniform highp vec3 uLightDirection;
uniform highp vec3 uLightColor;
uniform highp vec3 uAmbient;
out highp vec3 vWorld;
out mediump vec4 vColor;
void main() {
  highp vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  highp vec3 n = normalize(uNormalMatrix * aNormal);
  highp float diffuse = max(dot(n, -uLightDirection), 0.0);
  vColor = vec4(uColor.rgb * (uAmbient + uLightColor * diffuse), uColor.a);
  gl_Position = uViewProjection * world;
}
)";

// No discard here, so the depth test can run before the pixel is shaded.
const char* const Shaders::kLitFragment = R"(#version 300 es
precision mediump float;
in mediump vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)";

// The dissolve noise is a hash of the world position in small cells, so a
// surface fades in or out as a fixed speckle pattern.
const char* const Shaders::kLitDissolveFragment = R"(#version 300 es
precision mediump float;
in highp vec3 vWorld;
in mediump vec4 vColor;
uniform float uDissolve;
out vec4 fragColor;
highp float Hash(highp vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
void main() {
  if (Hash(floor(vWorld * 14.0)) < uDissolve) discard;
  fragColor = vColor;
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
void main() {
  vUv = aUv;
  vColor = aColor;
  vFill = aFill;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// vFill: the point's place in its rect (xy in 0..1), the fill mode and the
// share shown. uCoverage: the texture holds glyph coverage in red.
const char* const Shaders::kQuadFragment = R"(#version 300 es
precision mediump float;
in highp vec2 vUv;
in highp vec4 vColor;
in highp vec4 vFill;
uniform sampler2D uTexture;
uniform int uCoverage;
out vec4 fragColor;
void main() {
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

}  // namespace nox
