/*
 * A three-float value type, passed and returned by value, on which the transform code builds its
 * positions, scales and directions. The small arithmetic is inline and mostly constexpr, while
 * helpers that branch or need Mathf are defined in the source file. Operators return new vectors;
 * the compound assignments and Normalize change the vector in place.
 */
#pragma once
#include <cmath>
#include <ostream>

#include "engine/core/Vector2.h"

namespace nox {

// World vectors: Y is up, +z is forward, +x is right.
struct Vector3 {
  // SameBits compares the raw bytes of two vectors, so a new member that brought padding could
  // make equal vectors look different.
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
  // Explicit, so a 2D vector does not turn into a 3D one with z = 0 unnoticed.
  constexpr explicit Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }

  // Components beyond about 1.8e19 overflow the square to infinity, and normalized then gives
  // zero.
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // A vector of length 0.00001 or less normalises to zero.
  Vector3 normalized() const;
  void Normalize() { *this = normalized(); }
  constexpr Vector2 xy() const { return {x, y}; }

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters, as swapping the arguments flips the result: Cross(right, up) is forward,
  // Cross(up, right) is back. Parallel inputs give zero.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b);
  // Unsigned angle in degrees; 0 when the product of the squared lengths has a root below 1e-15.
  static float Angle(Vector3 from, Vector3 to);
  // Signed angle in degrees about `axis`.
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
  // Clamps t to 0..1, where LerpUnclamped extrapolates: from 0 to 10 at t = 1.5 they give 10 and
  // 15.
  static Vector3 Lerp(Vector3 a, Vector3 b, float t);
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
  // Returns the target itself once it is within maxDelta, so repeated steps end exactly on it.
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta);
  static Vector3 ClampMagnitude(Vector3 v, float maxLength);
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  // A (nearly) zero normal projects to zero, so `v` then comes back unchanged.
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
  // Works per component, so the result may be neither input: (1, 5, 0) and (2, 3, 0) give (1, 3,
  // 0).
  static Vector3 Min(Vector3 a, Vector3 b);
  static Vector3 Max(Vector3 a, Vector3 b);

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  // A zero `s` is not checked for and yields infinities or NaN, which is why normalized tests the
  // length first.
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  // Equal when the squared distance is below 1e-10, as game code expects of "==".
  bool operator==(Vector3 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
};

inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }
inline std::ostream& operator<<(std::ostream& os, Vector3 v) {
  return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

}  // namespace nox
