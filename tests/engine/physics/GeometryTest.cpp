/*
 * Checks the overlap and distance formulas on shapes built by hand, with no physics world
 * involved. Small helpers fill a world-space shape for each kind, and a table feeds pairs of them
 * to the overlap test. That test gives two answers: whether it could decide the pair by formula,
 * and whether the shapes overlap. The distances are checked separately, as squares.
 */
#include <gtest/gtest.h>

#include "engine/core/Quaternion.h"
#include "engine/physics/internal/Geometry.h"

namespace nox::detail {
namespace {

// Both end points are the centre, which makes a sphere a capsule of zero length; the capsule
// helper builds on this.
WorldShape Sphere(Vector3 c, float r) {
  WorldShape s;
  s.kind = WorldShape::kSphere;
  s.p0 = s.p1 = c;
  s.radius = r;
  return s;
}
// The points are the centres of the round ends, so {0, 0, 0} to {0, 2, 0} with radius 0.5 reaches
// from y = -0.5 to 2.5.
WorldShape Capsule(Vector3 a, Vector3 b, float r) {
  WorldShape s = Sphere(a, r);
  s.kind = WorldShape::kCapsule;
  s.p1 = b;
  return s;
}
// Takes half sizes: {1, 1, 1} is a box 2 wide. The axes are the turned unit directions.
WorldShape Box(Vector3 c, Vector3 half, Quaternion q = Quaternion::identity()) {
  WorldShape s;
  s.kind = WorldShape::kBox;
  s.p0 = s.p1 = c;
  s.half = half;
  s.axis[0] = q * Vector3::right();
  s.axis[1] = q * Vector3::up();
  s.axis[2] = q * Vector3::forward();
  return s;
}
// The first axis holds the normal at unit length, so projecting onto it gives true distances.
// Everything behind the plane counts as inside.
WorldShape Plane(Vector3 p, Vector3 n) {
  WorldShape s;
  s.kind = WorldShape::kPlane;
  s.p0 = s.p1 = p;
  s.axis[0] = n.normalized();
  return s;
}

struct Case {
  const char* name;
  WorldShape a, b;
  bool overlaps;
  bool decided;
};

TEST(GeometryTest, ClosedFormOverlaps) {
  // Some margins are narrow. The sphere off the box corner is 0.4 * 1.73 = 0.69 away with radius
  // 0.6, so it misses. The turned box reaches x = 1.41, past the sphere's near side at 1.3. The
  // tilted box's lowest edge is at 1.2 - 1.41 = -0.21, under the plane.
  const Case cases[] = {
      {"spheres apart", Sphere({0, 0, 0}, 1), Sphere({2.01f, 0, 0}, 1), false, true},
      {"spheres touching do not overlap", Sphere({0, 0, 0}, 1), Sphere({2, 0, 0}, 1), false, true},
      {"spheres overlapping", Sphere({0, 0, 0}, 1), Sphere({1.9f, 0, 0}, 1), true, true},
      {"sphere beside capsule middle", Sphere({1.4f, 1, 0}, 1), Capsule({0, 0, 0}, {0, 2, 0}, 0.5f), true, true},
      {"sphere above capsule cap", Sphere({0, 3.6f, 0}, 1), Capsule({0, 0, 0}, {0, 2, 0}, 0.5f), false, true},
      {"crossed capsules", Capsule({-1, 0, 0}, {1, 0, 0}, 0.3f), Capsule({0, -1, 0.5f}, {0, 1, 0.5f}, 0.3f), true,
       true},
      {"parallel capsules apart", Capsule({0, 0, 0}, {0, 2, 0}, 0.3f), Capsule({0.7f, 0, 0}, {0.7f, 2, 0}, 0.3f),
       false, true},
      {"sphere at box face", Sphere({1.4f, 0, 0}, 0.5f), Box({0, 0, 0}, {1, 1, 1}), true, true},
      {"sphere off box corner", Sphere({1.4f, 1.4f, 1.4f}, 0.6f), Box({0, 0, 0}, {1, 1, 1}), false, true},
      {"sphere near turned box", Sphere({1.5f, 0, 0}, 0.2f), Box({0, 0, 0}, {1, 1, 1}, Quaternion::Euler(0, 45, 0)),
       true, true},
      {"capsule resting on plane", Capsule({0, 0.49f, 0}, {0, 2, 0}, 0.5f), Plane({0, 0, 0}, {0, 1, 0}), true, true},
      {"capsule above plane", Capsule({0, 0.51f, 0}, {0, 2, 0}, 0.5f), Plane({0, 0, 0}, {0, 1, 0}), false, true},
      {"sphere below plane is inside", Sphere({0, -5, 0}, 0.1f), Plane({0, 0, 0}, {0, 1, 0}), true, true},
      {"box corner through tilted plane", Box({0, 1.2f, 0}, {1, 1, 1}, Quaternion::Euler(45, 0, 0)),
       Plane({0, 0, 0}, {0, 1, 0}), true, true},
      {"capsule against box needs the convex test", Capsule({0, 0, 0}, {0, 2, 0}, 0.5f), Box({0, 0, 0}, {1, 1, 1}),
       false, false},
      {"boxes need the convex test", Box({0, 0, 0}, {1, 1, 1}), Box({1, 0, 0}, {1, 1, 1}), false, false},
  };
  for (const Case& c : cases) {
    // Each pair is asked both ways round, as the answer must not depend on argument order.
    for (int order = 0; order < 2; ++order) {
      bool decided;
      bool hit = order == 0 ? Overlaps(c.a, c.b, decided) : Overlaps(c.b, c.a, decided);
      EXPECT_EQ(decided, c.decided) << c.name;
      EXPECT_EQ(hit, c.overlaps) << c.name;
    }
  }
}

TEST(GeometryTest, SegmentDistances) {
  EXPECT_FLOAT_EQ(SegmentSegmentDistanceSq({0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, {0.5f, 2, 0}), 1.0f);
  // Both segments are single points, so there is no direction to project on: 3 * 3 + 4 * 4 = 25.
  EXPECT_FLOAT_EQ(SegmentSegmentDistanceSq({0, 0, 0}, {0, 0, 0}, {3, 4, 0}, {3, 4, 0}), 25.0f);
  // On one line but apart, the nearest points are the ends at 2 and 4, giving 2 * 2 = 4.
  EXPECT_FLOAT_EQ(SegmentSegmentDistanceSq({0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {5, 0, 0}), 4.0f);
  EXPECT_FLOAT_EQ(PointBoxDistanceSq({3, 0, 0}, Box({0, 0, 0}, {1, 1, 1})), 4.0f);
  // A point inside the box has distance zero, not a negative depth.
  EXPECT_FLOAT_EQ(PointBoxDistanceSq({0.5f, 0, 0}, Box({0, 0, 0}, {1, 1, 1})), 0.0f);
}

}  // namespace
}  // namespace nox::detail
