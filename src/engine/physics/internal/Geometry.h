#pragma once
// Closed-form overlap tests between world-space primitives, used for trigger
// pairs and sphere queries instead of Bullet's general convex tests.
#include <cstdint>

#include "engine/core/Vector3.h"

namespace nox::detail {

// A collider's shape in world space, refreshed whenever its pose is.
struct WorldShape {
  enum Kind : uint8_t { kNone, kSphere, kCapsule, kBox, kPlane, kOther };
  Kind kind = kNone;
  Vector3 p0;          // sphere: centre; capsule: one cap centre; box: centre; plane: a point on it
  Vector3 p1;          // capsule: the other cap centre (sphere: same as p0)
  float radius = 0;    // sphere and capsule
  Vector3 axis[3];     // box: unit axes; plane: axis[0] is the unit normal
  Vector3 half;        // box half extents along the axes
};

// Squared distance between segments [p1, q1] and [p2, q2].
float SegmentSegmentDistanceSq(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2);
// Squared distance from a point to the segment [a, b]. Inline, as the
// trigger tests of a crowd call it thousands of times a step.
// The same from the segment's start, `ab` = b - a and `len` = Dot(ab, ab),
// for a caller that keeps those with the segment.
inline float PointSegmentDistanceSq(Vector3 p, Vector3 a, Vector3 ab, float len) {
  float t = len > 1e-12f ? Vector3::Dot(p - a, ab) / len : 0.0f;
  t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
  return (a + ab * t - p).sqrMagnitude();
}
inline float PointSegmentDistanceSq(Vector3 p, Vector3 a, Vector3 b) {
  const Vector3 ab = b - a;
  return PointSegmentDistanceSq(p, a, ab, Vector3::Dot(ab, ab));
}
// Squared distance from a point to a box (0 inside).
float PointBoxDistanceSq(Vector3 p, const WorldShape& box);

// Whether the shapes overlap (touching does not count). Sets `decided` false,
// and returns false, for pairs without a closed form (capsule or box against
// box or capsule, anything against kOther): those need Bullet's convex test.
bool Overlaps(const WorldShape& a, const WorldShape& b, bool& decided);
// Overlaps for the pairs a crowd of fighters with target volumes is made of
// (a sphere against a sphere, a capsule or a plane), inline; the others go to
// Overlaps.
inline bool OverlapsFast(const WorldShape& a, const WorldShape& b, bool& decided) {
  const WorldShape& s = a.kind == WorldShape::kSphere ? a : b;
  const WorldShape& o = a.kind == WorldShape::kSphere ? b : a;
  if (s.kind == WorldShape::kSphere) {
    float r = s.radius + o.radius;
    if (o.kind == WorldShape::kSphere) {
      decided = true;
      return (s.p0 - o.p0).sqrMagnitude() < r * r;
    }
    if (o.kind == WorldShape::kCapsule) {
      decided = true;
      return PointSegmentDistanceSq(s.p0, o.p0, o.p1) < r * r;
    }
    if (o.kind == WorldShape::kPlane) {
      decided = true;
      return Vector3::Dot(o.axis[0], s.p0 - o.p0) < s.radius;
    }
  }
  return Overlaps(a, b, decided);
}
// A sphere against a shape, with the same conventions.
bool SphereOverlaps(Vector3 center, float radius, const WorldShape& s, bool& decided);

}  // namespace nox::detail
