/*
 * Builds vertex and index lists for simple solids from sines, cosines and fixed corners. The
 * sphere and the capsule share one generator that differs only in its lift, while the box is six
 * calls of one quad helper. Triangles wind counter-clockwise about their outward normal (its cross
 * product points outwards), and back-face culling depends on that order.
 */
#include "engine/gfx/Primitives.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace nox {
namespace {

// `u` and `v` are half edges and the face lies half a unit along `normal`. Faces share no
// vertices, since each corner needs a different normal per face.
void AddQuad(MeshData& m, Vector3 normal, Vector3 u, Vector3 v) {
  Vector3 c = normal * 0.5f;
  auto a = m.AddVertex(c - u - v, normal);
  auto b = m.AddVertex(c + u - v, normal);
  auto d = m.AddVertex(c + u + v, normal);
  auto e = m.AddVertex(c - u + v, normal);
  m.AddTriangle(a, b, d);
  m.AddTriangle(a, d, e);
}

}  // namespace

MeshData Primitives::Box() {
  MeshData m;
  const Vector3 x{0.5f, 0, 0}, y{0, 0.5f, 0}, z{0, 0, 0.5f};
  // Each face's u x v points outwards.
  AddQuad(m, Vector3::right(), -z, y);
  AddQuad(m, Vector3::left(), z, y);
  AddQuad(m, Vector3::up(), x, -z);
  AddQuad(m, Vector3::down(), x, z);
  AddQuad(m, Vector3::forward(), x, y);
  AddQuad(m, Vector3::back(), -x, y);
  return m;
}

// `rings` should be even, so that ring `half` is the equator: 8 rings put ring 4 at pi / 2. A lift
// adds one row, giving 10 rows instead of 9.
MeshData Primitives::StretchedSphere(float radius, float lift, int rings, int segments) {
  MeshData m;
  // Rings run from the top pole to the bottom one; with a lift the equator
  // is doubled so the cylinder part has straight sides.
  const int half = rings / 2;
  std::vector<float> polar;
  for (int i = 0; i <= rings; ++i) {
    polar.push_back(Mathf::PI * i / rings);
    if (lift > 0 && i == half) polar.push_back(Mathf::PI * i / rings);
  }
  const int rows = static_cast<int>(polar.size());
  for (int r = 0; r < rows; ++r) {
    float theta = polar[r];
    // The first equator row still takes +lift and its copy -lift; the quads between the two form
    // the straight side.
    float offset = (r <= half) ? lift : -lift;
    // The last column repeats the first, so the index arithmetic needs no wrap-around.
    for (int s = 0; s <= segments; ++s) {
      float phi = 2 * Mathf::PI * s / segments;
      Vector3 n{std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
      m.AddVertex(n * radius + Vector3(0, offset, 0), n);
    }
  }
  const int stride = segments + 1;
  for (int r = 0; r < rows - 1; ++r)
    for (int s = 0; s < segments; ++s) {
      // Indices are 16-bit, so rows * stride must stay within 65536; the default sphere has 17 *
      // 25 = 425 vertices.
      auto a = static_cast<uint16_t>(r * stride + s), b = static_cast<uint16_t>(a + stride);
      m.AddTriangle(a, b, static_cast<uint16_t>(b + 1));
      m.AddTriangle(a, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(a + 1));
    }
  return m;
}

MeshData Primitives::Sphere(int rings, int segments) { return StretchedSphere(0.5f, 0.0f, rings, segments); }

MeshData Primitives::Capsule(int rings, int segments) { return StretchedSphere(0.5f, 0.5f, rings, segments); }

MeshData Primitives::Cylinder(int segments) {
  MeshData m;
  for (int side = 0; side < 2; ++side) {
    float y = side == 0 ? 1.0f : -1.0f;
    for (int s = 0; s <= segments; ++s) {
      float phi = 2 * Mathf::PI * s / segments;
      Vector3 n{std::sin(phi), 0, std::cos(phi)};
      m.AddVertex(n * 0.5f + Vector3(0, y, 0), n);
    }
  }
  const int stride = segments + 1;
  for (int s = 0; s < segments; ++s) {
    auto a = static_cast<uint16_t>(s), b = static_cast<uint16_t>(s + stride);
    m.AddTriangle(a, b, static_cast<uint16_t>(b + 1));
    m.AddTriangle(a, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(a + 1));
  }
  // The caps get their own rim vertices because their normals point along y, not outwards from the
  // side.
  for (int side = 0; side < 2; ++side) {
    Vector3 n = side == 0 ? Vector3::up() : Vector3::down();
    // The unit normal doubles as the position, as the caps lie at y = 1 and y = -1.
    auto centre = m.AddVertex(n, n);
    auto first = static_cast<uint16_t>(m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
      float phi = 2 * Mathf::PI * s / segments;
      m.AddVertex(Vector3(std::sin(phi) * 0.5f, n.y, std::cos(phi) * 0.5f), n);
    }
    for (int s = 0; s < segments; ++s) {
      auto a = static_cast<uint16_t>(first + s), b = static_cast<uint16_t>(first + s + 1);
      // Seen from below the rim runs the other way, so the bottom cap swaps its two rim vertices.
      if (side == 0) m.AddTriangle(centre, a, b);
      else m.AddTriangle(centre, b, a);
    }
  }
  return m;
}

MeshData Primitives::Plane() {
  MeshData m;
  auto a = m.AddVertex({-0.5f, 0, -0.5f}, Vector3::up());
  auto b = m.AddVertex({0.5f, 0, -0.5f}, Vector3::up());
  auto c = m.AddVertex({0.5f, 0, 0.5f}, Vector3::up());
  auto d = m.AddVertex({-0.5f, 0, 0.5f}, Vector3::up());
  m.AddTriangle(a, c, b);
  m.AddTriangle(a, d, c);
  return m;
}

}  // namespace nox
