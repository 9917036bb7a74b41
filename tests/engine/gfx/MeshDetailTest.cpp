#include "engine/gfx/MeshDetail.h"
#include "engine/gfx/Primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GlTest.h"

namespace nox::test {
namespace {

// Each level serves outlines up to the radius where its polygon strays half
// a pixel inside the circle; past the finest level's range the finest stays.
TEST(MeshDetailTest, TheCoarsestLevelKeepingTheOutlineWithinHalfAPixelIsPicked) {
  struct Case {
    float radiusPixels;
    int level;
  };
  const Case cases[] = {{0.0f, 0}, {3.0f, 0}, {6.5f, 0}, {6.7f, 1}, {14.6f, 1}, {14.8f, 2},
                        {25.9f, 2}, {26.2f, 3}, {200.0f, 3}, {1e30f, 3}};
  for (const Case& c : cases) EXPECT_EQ(MeshDetail::LevelFor(c.radiusPixels), c.level) << c.radiusPixels;
  for (float r = 0.25f; r < 100.0f; r += 0.25f) {
    const int level = MeshDetail::LevelFor(r);
    if (level < MeshDetail::kFinest) {
      EXPECT_LE(MeshDetail::Stray(MeshDetail::kSegments[level], r), MeshDetail::kTolerancePixels) << r;
    }
    if (level > 0) {
      EXPECT_GT(MeshDetail::Stray(MeshDetail::kSegments[level - 1], r), MeshDetail::kTolerancePixels) << r;
    }
  }
}

// Distance of a point from the surface of the unit kind, and the outward
// direction there.
float OffSurface(MeshKind kind, Vector3 p, Vector3& outward) {
  if (kind == MeshKind::Sphere) {
    outward = p;
    return std::abs(p.magnitude() - 0.5f);
  }
  if (kind == MeshKind::Capsule) {
    const Vector3 axis{0, std::clamp(p.y, -0.5f, 0.5f), 0};
    outward = p - axis;
    return std::abs((p - axis).magnitude() - 0.5f);
  }
  // Cylinder: on the side or on a cap.
  const float across = std::sqrt(p.x * p.x + p.z * p.z);
  if (std::abs(std::abs(p.y) - 1.0f) < 1e-5f) {
    outward = {0, p.y, 0};
    return across <= 0.5f + 1e-5f ? 0.0f : across - 0.5f;
  }
  outward = {p.x, 0, p.z};
  return std::abs(across - 0.5f);
}

// Every level of each round mesh lies on its unit shape with outward unit
// normals and faces wound outwards, and finer levels carry more triangles;
// the finest is the mesh the renderer always used.
TEST(MeshDetailTest, EveryLevelIsTheUnitShapeWoundOutwards) {
  for (MeshKind kind : {MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder}) {
    size_t fewer = 0;
    for (int level = 0; level < MeshDetail::kLevels; ++level) {
      const MeshData m = MeshDetail::Make(kind, level);
      ASSERT_FALSE(m.indices.empty());
      for (const MeshVertex& v : m.vertices) {
        Vector3 outward;
        EXPECT_LT(OffSurface(kind, v.position, outward), 1e-4f) << static_cast<int>(kind) << " " << level;
        EXPECT_NEAR(v.normal.magnitude(), 1.0f, 1e-4f);
      }
      for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vector3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                      c = m.vertices[m.indices[t + 2]].position;
        const Vector3 face = Vector3::Cross(b - a, c - a);
        if (face.magnitude() < 1e-7f) continue;  // the slivers at a pole
        Vector3 outward;
        OffSurface(kind, (a + b + c) / 3.0f, outward);
        EXPECT_GT(Vector3::Dot(face, outward), 0.0f) << static_cast<int>(kind) << " " << level << " " << t;
      }
      EXPECT_GT(m.indices.size(), fewer);
      fewer = m.indices.size();
    }
  }
  const auto count = [](const MeshData& m) { return m.indices.size(); };
  EXPECT_EQ(count(MeshDetail::Make(MeshKind::Sphere, MeshDetail::kFinest)), count(Primitives::Sphere()));
  EXPECT_EQ(count(MeshDetail::Make(MeshKind::Capsule, MeshDetail::kFinest)), count(Primitives::Capsule()));
  EXPECT_EQ(count(MeshDetail::Make(MeshKind::Cylinder, MeshDetail::kFinest)), count(Primitives::Cylinder()));
}

MeshDraw Round(MeshKind shape, Vector3 at, Vector3 size, Color color) {
  MeshDraw m;
  m.shape = shape;
  m.world = Matrix4x4::TRS(at, Quaternion::Euler(0, 30, 20), size);
  m.color = color;
  return m;
}

// The camera of LookAtOrigin sits at (0, 5, -10) looking at the origin.
// Near bodies get finer meshes than far ones of the same size, a coat over
// a body gets the body's level (so it lies exactly on it), and the picture
// differs from the all-finest one only along a few outline pixels.
TEST_F(GlTest, RoundMeshesAreCutByTheirSizeOnScreenAndLookTheSame) {
  LookAtOrigin();
  picture.view.clear = Color::black();
  const MeshDraw nearBody = Round(MeshKind::Sphere, {0, 2, -6}, {1, 1, 1}, {0.8f, 0.3f, 0.2f, 1});
  MeshDraw coat = nearBody;
  coat.overlay = true;
  coat.color = {0.2f, 0.3f, 0.9f, 0.5f};
  picture.meshes = {
      nearBody,
      coat,
      Round(MeshKind::Sphere, {-1, 0, 10}, {1, 1, 1}, {0.8f, 0.3f, 0.2f, 1}),
      Round(MeshKind::Capsule, {2, 0, 0}, {0.3f, 0.6f, 0.3f}, {0.3f, 0.8f, 0.3f, 1}),
      Round(MeshKind::Capsule, {3, 0, 25}, {0.3f, 0.6f, 0.3f}, {0.3f, 0.8f, 0.3f, 1}),
      Round(MeshKind::Cylinder, {-2, 0, 2}, {0.8f, 0.5f, 0.8f}, {0.9f, 0.9f, 0.3f, 1}),
  };
  graphics->renderer().SetRoundDetail(false);
  DrawFrame();
  const std::vector<uint8_t> finest = pixels;
  const size_t finestTriangles = graphics->renderer().scenePass().triangles();
  graphics->renderer().SetRoundDetail(true);
  DrawFrame();
  const ScenePass& pass = graphics->renderer().scenePass();
  EXPECT_GT(pass.levelOf(0), pass.levelOf(2));
  EXPECT_GT(pass.levelOf(3), pass.levelOf(4));
  EXPECT_EQ(pass.levelOf(1), pass.levelOf(0));
  EXPECT_LT(pass.triangles(), finestTriangles * 2 / 3);

  size_t differing = 0, covered = 0;
  for (size_t i = 0; i < pixels.size(); i += 4) {
    int most = 0;
    for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(int(pixels[i + c]) - int(finest[i + c])));
    if (most > 24) ++differing;
    if (finest[i] + finest[i + 1] + finest[i + 2] > 0) ++covered;
  }
  EXPECT_GT(covered, 500u);
  EXPECT_LE(differing, covered / 50);
}

}  // namespace
}  // namespace nox::test
