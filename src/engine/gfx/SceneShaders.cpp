/*
 * Holds the GLSL text of a lit pass that shades per pixel: the vertex stage only transforms and
 * hands on positions and normals, and the fragment stage does the rest. There the dissolve test
 * runs first, so a discarded pixel skips all lighting. Its noise stays within 0 to 1 while the cut
 * is uDissolve * 1.15 - 0.05: 0.5 cuts below 0.525, and 1.0 gives 1.1, which removes every pixel.
 * Surfaces 5 and 4 then return early, without lighting or the edge glow. The others combine
 * ambient, diffuse, highlight and rim, the ground (1) going without contact darkening and rim.
 */
#include "engine/gfx/SceneShaders.h"

namespace nox {

// The outputs must keep the names and types of the fragment source's inputs, or the two will not
// link. Both spaces are passed on because the surfaces need different ones: ground and wall
// pictures and the dissolve noise use vWorld, so they stay fixed to the world, while the crate
// picture uses vLocal, so it moves with the mesh. The crate lookup adds 0.5, which takes a local
// coordinate of -0.5 to 0 and 0.5 to 1. vLocalNormal can stay unnormalized since PlaneOf only
// compares its components; vNormal is normalized per pixel, as interpolation shortens it.
const char* const SceneShaders::kVertex = R"(#version 300 es
layout(location = 0) in highp vec3 aPosition;
layout(location = 1) in highp vec3 aNormal;
uniform highp mat4 uModel;
uniform highp mat4 uViewProjection;
uniform highp mat3 uNormalMatrix;
out highp vec3 vWorld;
out highp vec3 vLocal;
out highp vec3 vNormal;
out highp vec3 vLocalNormal;
void main() {
  highp vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vLocal = aPosition;
  vNormal = uNormalMatrix * aNormal;
  vLocalNormal = aNormal;
  gl_Position = uViewProjection * world;
}
)";

// uSurface: 0 flat, 1 ground picture across x-z, 2 wall picture across the
// world on the face's dominant plane, 3 crate picture once per face of the
// unit mesh, 4 glowing, 5 a blob shadow (the picture's alpha on a plane). The dissolve uses smooth value noise in world space,
// so the coat breaks into blotches whose edges glow as they retreat.
const char* const SceneShaders::kFragment = R"(#version 300 es
precision mediump float;
in highp vec3 vWorld;
in highp vec3 vLocal;
in highp vec3 vNormal;
in highp vec3 vLocalNormal;
uniform vec4 uColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform highp vec3 uEye;
uniform float uDissolve;
uniform int uSurface;
uniform highp float uTileSize;
uniform sampler2D uPicture;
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
highp vec2 PlaneOf(highp vec3 p, highp vec3 n) {
  highp vec3 a = abs(n);
  if (a.x > a.y && a.x > a.z) return p.zy;
  if (a.y > a.z) return p.xz;
  return p.xy;
}
vec3 Albedo(vec3 n) {
  if (uSurface == 1) return uColor.rgb * texture(uPicture, vWorld.xz / uTileSize).rgb * 1.7;
  if (uSurface == 2) return uColor.rgb * texture(uPicture, PlaneOf(vWorld, n) / uTileSize).rgb * 1.7;
  if (uSurface == 3) return uColor.rgb * texture(uPicture, PlaneOf(vLocal, vLocalNormal) + 0.5).rgb * 1.7;
  return uColor.rgb;
}
void main() {
  vec3 edge = vec3(0.0);
  if (uDissolve > 0.0) {
    highp float n = ValueNoise(vWorld * 11.0) * 0.88 + Hash(floor(vWorld * 40.0)) * 0.12;
    highp float cut = uDissolve * 1.15 - 0.05;
    if (n < cut) discard;
    edge = vec3(0.75, 0.3, 1.0) * (1.0 - smoothstep(0.0, 0.06, n - cut));
  }
  if (uSurface == 5) {
    fragColor = vec4(0.0, 0.0, 0.0, texture(uPicture, vLocal.xz + 0.5).a * uColor.a);
    return;
  }
  if (uSurface == 4) {
    fragColor = vec4(min(uColor.rgb * 1.4 + 0.35, vec3(1.0)), uColor.a);
    return;
  }
  vec3 n = normalize(vNormal);
  vec3 toEye = normalize(uEye - vWorld);
  vec3 toLight = -uLightDirection;
  float diffuse = max(dot(n, toLight), 0.0);
  // Sky light from above, a darker bounce from the ground below.
  vec3 ambient = uAmbient * mix(0.55, 1.1, n.y * 0.5 + 0.5);
  float rim = pow(1.0 - max(dot(n, toEye), 0.0), 2.5);
  float rimLit = 0.35 + 0.65 * max(dot(n, -vec3(uLightDirection.x, 0.0, uLightDirection.z)) * 0.5 + 0.5, 0.0);
  vec3 halfway = normalize(toLight + toEye);
  float specular = pow(max(dot(n, halfway), 0.0), 32.0) * 0.18;
  // Contact darkening: walls and bodies are darker where they meet the floor.
  float contact = uSurface == 1 ? 1.0 : mix(0.62, 1.0, clamp(vWorld.y / 0.7, 0.0, 1.0));
  vec3 albedo = Albedo(n);
  vec3 lit = albedo * (ambient + uLightColor * diffuse) * contact + uLightColor * specular;
  if (uSurface != 1) lit += vec3(0.55, 0.65, 0.85) * rim * rimLit * 0.8;
  fragColor = vec4(lit + edge, uColor.a);
}
)";

}  // namespace nox
