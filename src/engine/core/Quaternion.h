#pragma once
#include <ostream>

#include "engine/core/Vector3.h"

namespace nox {

struct SlerpPath;

// Unit quaternion rotation. A positive turn about +y takes +z toward +x
// (clockwise seen from above). Euler angles are degrees applied z, then x,
// then y.
struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  // Rotation whose forward is `forward` and whose up lies in the plane of
  // `forward` and `up`. A zero forward gives identity.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  // LookRotation(Vector3(x, 0, z)) bit for bit, for a level forward longer
  // than 1e-5, without the operations whose results are known there.
  static Quaternion LookRotationLevel(float x, float z);
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
  static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle in degrees between two rotations.
  static float Angle(Quaternion a, Quaternion b);
  // Normalised linear interpolation along the shorter arc; t is clamped.
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  // The part of Slerp(a, b, t) that does not depend on t, and the slerp
  // along it: the same bits as Slerp(a, b, t) at every t.
  static SlerpPath PrepareSlerp(Quaternion a, Quaternion b);
  static Quaternion Slerp(const SlerpPath& path, float t);
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
  // A length of exactly 1 divides by 1: the same bits without the root and
  // the divisions, and most rotations passed in are unit already.
  static Quaternion Normalize(Quaternion q) { return Dot(q, q) == 1.0f ? q : DivideByLength(q); }
  static Quaternion DivideByLength(Quaternion q);  // identity for a near-zero length

  // Euler angles in degrees, each in [0, 360).
  Vector3 eulerAngles() const;
  Quaternion normalized() const { return Normalize(*this); }
  // Angle in degrees and unit axis of this rotation.
  void ToAngleAxis(float& degrees, Vector3& axis) const;

  // In the header: every world pose recomputed multiplies one.
  Quaternion operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vector3 operator*(Vector3 v) const;
  // Same rotation (q and -q included) within single-precision noise.
  // q and -q are the same turn, so the dot product's sign does not count.
  bool operator==(Quaternion o) const {
    const float d = Dot(*this, o);
    return d > 0.999999f || d < -0.999999f;
  }
};

// What a slerp between two rotations works out before it weighs them, for
// callers that blend one pair at many weights (neighbouring keys of a clip):
// the arc cosine and the arc's sine are then worked out once.
struct SlerpPath {
  Quaternion a, b;
  float theta = 0.0f, sinTheta = 0.0f;
  bool flip = false;         // b is turned onto a's side of the sphere
  bool nearParallel = true;  // blended by Lerp
};

inline std::ostream& operator<<(std::ostream& os, Quaternion q) {
  return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

}  // namespace nox
