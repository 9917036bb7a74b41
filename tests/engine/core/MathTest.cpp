#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"

namespace nox {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Rotation, PositiveTurnAboutUpTakesForwardTowardRight) {
  ExpectNear(Quaternion::AngleAxis(90, Vector3::up()) * Vector3::forward(), Vector3::right());
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  // Positive x tilts forward down; positive z rolls right toward up.
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
}

TEST(Rotation, EulerAppliesZThenXThenY) {
  Quaternion composed = Quaternion::Euler(0, 30, 0) * Quaternion::Euler(20, 0, 0) * Quaternion::Euler(0, 0, 10);
  EXPECT_TRUE(Quaternion::Euler(20, 30, 10) == composed);
}

// A rotation and its negation turn every vector alike, so they are equal;
// rotations apart by more than noise are not.
TEST(Rotation, EqualityIgnoresTheQuaternionsSign) {
  const Quaternion q = Quaternion::Euler(10, 200, 30);
  const Quaternion negated{-q.x, -q.y, -q.z, -q.w};
  ExpectNear(q * Vector3(1, 2, 3), negated * Vector3(1, 2, 3));
  EXPECT_TRUE(q == negated);
  EXPECT_TRUE(Quaternion::identity() == Quaternion(0, 0, 0, -1));
  EXPECT_FALSE(q == Quaternion::Euler(10, 201, 30));
  EXPECT_FALSE(negated == Quaternion::Euler(10, 201, 30));
  EXPECT_FALSE(Quaternion::identity() == Quaternion::Euler(0, 180, 0));
}

TEST(Rotation, EulerRoundTrip) {
  const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {45, 270, 0}, {350, 5, 180}, {89, 45, 10}, {0, 359.5f, 0}};
  for (Vector3 e : cases) {
    Vector3 back = Quaternion::Euler(e).eulerAngles();
    EXPECT_TRUE(Quaternion::Euler(back) == Quaternion::Euler(e)) << e << " -> " << back;
    for (float c : {back.x, back.y, back.z}) {
      EXPECT_GE(c, 0.0f);
      EXPECT_LT(c, 360.0f);
    }
  }
  ExpectNear(Quaternion::Euler(10, 20, 30).eulerAngles(), {10, 20, 30}, 1e-3f);
  ExpectNear(Quaternion::Euler(0, -90, 0).eulerAngles(), {0, 270, 0}, 1e-3f);
}

TEST(Rotation, LookRotation) {
  ExpectNear(Quaternion::LookRotation(Vector3::right()) * Vector3::forward(), Vector3::right());
  Quaternion q = Quaternion::LookRotation({0, 0, -1});
  ExpectNear(q.eulerAngles(), {0, 180, 0}, 1e-3f);
  ExpectNear(q * Vector3::up(), Vector3::up());
  // Up stays in the plane of forward and the given up.
  Quaternion tilted = Quaternion::LookRotation({1, 1, 0});
  ExpectNear(tilted * Vector3::forward(), Vector3{1, 1, 0}.normalized());
  EXPECT_NEAR(Vector3::Dot(tilted * Vector3::right(), Vector3::up()), 0.0f, 1e-6f);
  // Degenerate inputs give a usable rotation, never NaN.
  EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero()) == Quaternion::identity());
  ExpectNear(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up());
}

// Normalising returns a rotation of length exactly 1 as it is; that must be
// the very bits dividing by the length gives, signed zeros included, and
// anything else is still divided.
TEST(Rotation, NormalizeGivesTheDividedBits) {
  const Quaternion cases[] = {
      {0, 0, 0, 1},        {-0.0f, 0, -0.0f, -1}, {1, 0, 0, 0},      {0.5f, 0.5f, 0.5f, 0.5f},
      Quaternion::Euler(10, 20, 30), Quaternion::Euler(10, 20, 30).normalized(),
      {0.1f, 0.2f, 0.3f, 0.93f}, {0, 0, 0, 2},  {1e-9f, 0, 0, 0},  {0, 0, 0, 0}};
  for (const Quaternion& q : cases) {
    const Quaternion got = Quaternion::Normalize(q), want = Quaternion::DivideByLength(q);
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << q.x << " " << q.y << " " << q.z << " " << q.w;
  }
  EXPECT_EQ(Quaternion::Normalize({0, 0, 0, 2}).w, 1.0f);
}

bool SameBits(Quaternion a, Quaternion b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The level look rotation and the one-arc-cosine turn must give exactly the
// bits of the general functions, signed zeros included, over every quarter
// of the circle, the axes, tiny and huge lengths.
TEST(Rotation, LevelLookAndTurnTowardsGiveTheGeneralFunctionsBits) {
  std::vector<Vector3> forwards;
  for (float x : {0.0f, -0.0f, 1.0f, -1.0f, 1e-4f, -3e-3f, 7.5f, -1e6f})
    for (float z : {0.0f, -0.0f, 1.0f, -1.0f, 2e-4f, 0.3f, -42.0f, 3e5f}) forwards.push_back({x, 0.0f, z});
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f * 2.0f - 1.0f;
  };
  for (int i = 0; i < 20000; ++i) forwards.push_back({next() * 5.0f, 0.0f, next() * 5.0f});
  Quaternion from = Quaternion::identity();
  for (const Vector3& f : forwards) {
    if (f.magnitude() <= 1e-5f) continue;
    const Quaternion level = Quaternion::LookRotationLevel(f.x, f.z), general = Quaternion::LookRotation(f);
    ASSERT_TRUE(SameBits(level, general)) << f.x << " " << f.z << ": " << level << " vs " << general;
    // Turns from the last heading by steps that stop short, land exactly, or
    // overshoot, and from rotations on the other side of the sphere.
    for (float step : {0.1f, 2.0f, 45.0f, 400.0f})
      for (Quaternion start : {from, Quaternion{-from.x, -from.y, -from.z, -from.w}, general}) {
        const float angle = Quaternion::Angle(start, general);
        const Quaternion want =
            angle == 0.0f ? general : Quaternion::Slerp(start, general, std::fmin(1.0f, step / angle));
        ASSERT_TRUE(SameBits(Quaternion::RotateTowards(start, general, step), want)) << start << " to " << general;
      }
    from = general;
  }
}

TEST(Rotation, LerpAngleAxisAndInverse) {
  Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
  ExpectNear(Quaternion::Lerp(a, b, 0.5f) * Vector3::forward(), Vector3{1, 0, 1}.normalized());
  float deg;
  Vector3 axis;
  b.ToAngleAxis(deg, axis);
  EXPECT_NEAR(deg, 90.0f, 1e-3f);
  ExpectNear(axis, Vector3::up());
  EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
  ExpectNear(Quaternion::Inverse(b) * (b * Vector3{1, 2, 3}), {1, 2, 3});
}

TEST(Vectors, NormaliseAndAngleThresholds) {
  EXPECT_EQ(Vector3(0.00001f, 0, 0).normalized(), Vector3::zero());
  ExpectNear(Vector3(0.00002f, 0, 0).normalized(), Vector3::right());
  EXPECT_EQ(Vector2(0, 0.00001f).normalized(), Vector2::zero());
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::zero(), Vector3::right()), 0.0f);
  EXPECT_FLOAT_EQ(Vector3::Angle({1e-8f, 0, 0}, {0, 1e-8f, 0}), 0.0f);  // product of lengths below 1e-15
  EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3::right()), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90.0f, 1e-4f);
  ExpectNear(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
}

TEST(Scalars, Helpers) {
  EXPECT_FLOAT_EQ(Mathf::Deg2Rad, 0.017453292f);
  EXPECT_FLOAT_EQ(Mathf::Rad2Deg, 57.29578f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(Mathf::Repeat(-30, 360), 330);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
  EXPECT_FLOAT_EQ(Mathf::Sign(0), 1);
  EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
  EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 2, 5), 0);
}

TEST(Matrices, TransformsAndInverse) {
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
  ExpectNear(m.MultiplyPoint3x4({0, 0, 1}), {3, 2, 3});
  ExpectNear(m.inverse().MultiplyPoint3x4({3, 2, 3}), {0, 0, 1});
  ExpectNear(m.MultiplyVector({0, 0, 1}), {2, 0, 0});
  Matrix4x4 p = Matrix4x4::Perspective(60, 1, 0.1f, 100);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, -0.1f}).z, -1.0f, 1e-4f);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, -100}).z, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace nox
