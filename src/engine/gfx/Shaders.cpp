#include "engine/gfx/Shaders.h"

namespace nox {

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
