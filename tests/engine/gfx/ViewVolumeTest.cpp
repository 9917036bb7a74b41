#include "engine/gfx/ViewVolume.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Quaternion.h"

namespace nox::test {
namespace {

// A camera at (0, 5, -10) looking at the origin, as the game's views do.
Matrix4x4 ViewProjection() {
  const Vector3 eye{0, 5, -10};
  const Matrix4x4 cameraToWorld =
      Matrix4x4::TRS(eye, Quaternion::LookRotation(Vector3::zero() - eye), Vector3::one());
  return Matrix4x4::Perspective(60, 9.0f / 16.0f, 0.3f, 100) * Matrix4x4::Scale({1, 1, -1}) * cameraToWorld.inverse();
}

// In view, leaving out slivers twice as wide as the strips' margin (0.4)
// at the near and far planes, at depths 0.3 and 100 (clip w is the depth).
bool InClip(const Matrix4x4& vp, const Vector3& p) {
  const Vector4 c = vp * Vector4{p.x, p.y, p.z, 1};
  return c.w > 1.12f && c.w < 99.18f && std::abs(c.x) <= c.w && std::abs(c.y) <= c.w;
}

TEST(ViewVolumeTest, SpheresOutOfViewCannotShow) {
  struct Case {
    const char* name;
    Vector3 centre;
    float radius;
    bool mayShow;
  };
  const Case cases[] = {
      {"at the point looked at", {0, 0, 0}, 0.1f, true},
      {"far off to the side", {60, 0, 0}, 1, false},
      {"off to the side, reaching into view", {12, 0, 0}, 10, true},
      {"behind the eye", {0, 6, -14}, 1, false},
      {"around the eye", {0, 5, -10}, 0.5f, true},
      {"beyond the far plane", {0, -50, 90}, 2, false},
  };
  const ViewVolume view(ViewProjection());
  for (const Case& c : cases) EXPECT_EQ(view.MayShow(c.centre, c.radius), c.mayShow) << c.name;
  // With no view given nothing is ruled out.
  EXPECT_TRUE(ViewVolume().MayShow({1e6f, 0, 0}, 0));
  float t0 = 0.0f, t1 = 1.0f;
  EXPECT_TRUE(ViewVolume().Clip({0, 0, 0}, {1e6f, 0, 0}, 0.1f, t0, t1));
  EXPECT_EQ(t0, 0.0f);
  EXPECT_EQ(t1, 1.0f);
}

// A strip along a segment shows only where its kept centre line lies: every
// point of it inside the view is kept, and what is kept lies within the near
// and far planes, which the GL would otherwise clip at.
TEST(ViewVolumeTest, ClippedStripsKeepAllTheyShow) {
  struct Case {
    const char* name;
    Vector3 a, b;
    bool kept;
    bool pastTheEye;
  };
  const Case cases[] = {
      {"joint running from behind the eye far ahead", {0.5f, 0, -40}, {0.5f, 0, 60}, true, true},
      {"joint across the view", {-30, 0, 2}, {30, 0, 2}, true, false},
      {"joint across the ground behind the eye", {-30, 0, -12}, {30, 0, -12}, false, false},
      {"joint off to the side", {40, 0, -40}, {40, 0, 60}, false, false},
      {"short joint in view", {-1, 0, 0}, {1, 0, 0}, true, false},
      {"joint along the view leaving it at the side", {3, 0, -40}, {3, 0, 60}, true, true},
      {"joint leaving the view at the side at a slant", {-40, 0, -20}, {30, 0, 50}, true, false},
      {"joint reaching past the far plane", {-0.5f, 0, 0}, {-0.5f, 0, 400}, true, false},
      {"joint across the view reaching past the far plane", {-60, 0, 80}, {60, 0, 110}, true, false},
  };
  const Matrix4x4 vp = ViewProjection();
  const ViewVolume view(vp);
  const float half = 0.2f;
  for (const Case& c : cases) {
    float t0 = 0, t1 = 1;
    const bool kept = view.Clip(c.a, c.b, half * 2, t0, t1);
    ASSERT_EQ(kept, c.kept) << c.name;
    if (!kept) t0 = 2, t1 = -1;  // nothing kept: no point may show
    const Vector3 along = c.b - c.a;
    const Vector3 side = Vector3::Cross(along, Vector3::up()).normalized() * half;
    for (int i = 0; i <= 20000; ++i) {
      const float t = static_cast<float>(i) / 20000;
      for (float s : {-1.0f, 0.0f, 1.0f}) {
        const Vector3 p = c.a + along * t + side * s;
        if (InClip(vp, p)) {
          EXPECT_TRUE(t >= t0 && t <= t1) << c.name << " at " << t;
        }
      }
    }
    if (!kept) continue;
    if (c.pastTheEye) {
      EXPECT_GT(t0, 0.2f) << c.name;
    }
    for (float t : {t0, t1}) {
      for (float s : {-1.0f, 1.0f}) {
        const Vector3 p = c.a + along * t + side * s;
        const Vector4 clip = vp * Vector4{p.x, p.y, p.z, 1};
        EXPECT_GT(clip.z, -clip.w) << c.name << ": the kept part reaches the near plane";
        EXPECT_LT(clip.z, clip.w) << c.name << ": the kept part reaches the far plane";
      }
    }
  }
}

}  // namespace
}  // namespace nox::test
