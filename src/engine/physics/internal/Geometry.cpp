/*
 * Tells by closed formulas whether two world-space shapes overlap. Overlaps picks a test from the
 * two kinds, and each test compares a distance with a radius or a box's reach, strictly, so mere
 * contact is no overlap. SphereOverlaps takes the same path with a temporary shape. No state is
 * kept between calls.
 */
#include "engine/physics/internal/Geometry.h"

#include <algorithm>
#include <cmath>

namespace nox::detail {

namespace {
using V = Vector3;
float Dot(V a, V b) { return V::Dot(a, b); }
bool IsRound(const WorldShape& s) { return s.kind == WorldShape::kSphere || s.kind == WorldShape::kCapsule; }

// Signed distance of a point from a plane shape.
float PlaneDistance(const WorldShape& plane, V p) { return Dot(plane.axis[0], p - plane.p0); }

bool RoundVsPlane(const WorldShape& r, const WorldShape& plane) {
  // Distance changes linearly along a segment, so one of its ends is nearest the plane. It is
  // signed: a shape wholly behind the plane overlaps too.
  return std::min(PlaneDistance(plane, r.p0), PlaneDistance(plane, r.p1)) < r.radius;
}

bool BoxVsPlane(const WorldShape& box, const WorldShape& plane) {
  V n = plane.axis[0];
  // The half extents projected on the normal: with half (1, 2, 3) and the normal along axis[1],
  // reach is 2.
  float reach = box.half.x * std::fabs(Dot(box.axis[0], n)) + box.half.y * std::fabs(Dot(box.axis[1], n)) +
                box.half.z * std::fabs(Dot(box.axis[2], n));
  return PlaneDistance(plane, box.p0) < reach;
}
}  // namespace

float SegmentSegmentDistanceSq(V p1, V q1, V p2, V q2) {
  // Closest points of two segments (Ericson, Real-Time Collision Detection 5.1.9).
  const float eps = 1e-12f;
  V d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
  float s = 0, t = 0;
  // Two points; leaving here keeps the divisions below off zero lengths.
  if (a <= eps && e <= eps) return Dot(r, r);
  if (a <= eps) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = Dot(d1, r);
    if (e <= eps) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = Dot(d1, d2);
      float denom = a * e - b * b;
      // Parallel segments have no single closest pair, so s = 0 serves and t follows from it.
      s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      // Clamping t moves the closest point, so s is solved again for that end. For (0,0,0)-(4,0,0)
      // and (2,1,0)-(3,2,0), s = 0.25 gives t = -1; t becomes 0, s 0.5 and the result 1.
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  V c1 = p1 + d1 * s, c2 = p2 + d2 * t;
  return (c1 - c2).sqrMagnitude();
}

float PointBoxDistanceSq(V p, const WorldShape& box) {
  V d = p - box.p0;
  float h[3] = {box.half.x, box.half.y, box.half.z};
  float sq = 0;
  for (int i = 0; i < 3; ++i) {
    float x = Dot(d, box.axis[i]);
    float excess = std::fabs(x) - h[i];
    // Only axes where the point lies outside add up, so a point inside gives 0.
    if (excess > 0) sq += excess * excess;
  }
  return sq;
}

bool SphereOverlaps(V center, float radius, const WorldShape& s, bool& decided) {
  WorldShape sphere;
  sphere.kind = WorldShape::kSphere;
  // Both ends are set because the plane test reads p1 as well.
  sphere.p0 = sphere.p1 = center;
  sphere.radius = radius;
  return Overlaps(sphere, s, decided);
}

bool Overlaps(const WorldShape& a, const WorldShape& b, bool& decided) {
  decided = true;
  using K = WorldShape;
  // The common cases of crowds of fighters first: spheres against spheres and capsules.
  if (a.kind == K::kSphere && b.kind == K::kSphere) {
    float r = a.radius + b.radius;
    return (a.p0 - b.p0).sqrMagnitude() < r * r;
  }
  if (a.kind == K::kSphere && b.kind == K::kCapsule) {
    float r = a.radius + b.radius;
    return PointSegmentDistanceSq(a.p0, b.p0, b.p1) < r * r;
  }
  if (a.kind == K::kCapsule && b.kind == K::kSphere) {
    float r = a.radius + b.radius;
    return PointSegmentDistanceSq(b.p0, a.p0, a.p1) < r * r;
  }
  // Only two capsules get this far.
  if (IsRound(a) && IsRound(b)) {
    float r = a.radius + b.radius;
    return SegmentSegmentDistanceSq(a.p0, a.p1, b.p0, b.p1) < r * r;
  }
  if (IsRound(a) && b.kind == K::kPlane) return RoundVsPlane(a, b);
  if (IsRound(b) && a.kind == K::kPlane) return RoundVsPlane(b, a);
  if (a.kind == K::kSphere && b.kind == K::kBox) return PointBoxDistanceSq(a.p0, b) < a.radius * a.radius;
  if (b.kind == K::kSphere && a.kind == K::kBox) return PointBoxDistanceSq(b.p0, a) < b.radius * b.radius;
  if (a.kind == K::kBox && b.kind == K::kPlane) return BoxVsPlane(a, b);
  if (b.kind == K::kBox && a.kind == K::kPlane) return BoxVsPlane(b, a);
  if (a.kind == K::kPlane && b.kind == K::kPlane) return false;
  // The false below is no answer here; the caller must check decided first.
  decided = false;
  return false;
}

}  // namespace nox::detail
