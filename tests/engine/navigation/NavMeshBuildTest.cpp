/*
 * Checks how level geometry becomes a walkable mesh, in three stages. The geometry container is
 * tried alone, then handed straight to the builder, then built through the fixture's navigation
 * system, which keeps the resulting mesh between calls. Failures are matched against their exact
 * error text, and good builds are probed by asking for the mesh point nearest a chosen position.
 */
#include <gtest/gtest.h>

#include "NavTestLevel.h"
#include "engine/navigation/NavMeshBuilder.h"

namespace nox::test {
namespace {

TEST(NavMeshGeometryTest, RejectsBadIndicesNamingTheTriangle) {
  NavMeshGeometry g;
  // Indices are read in threes, counted from zero: {0, 1, 2} is sound, {0, 2, 7} is triangle 1 and
  // breaks the 0..2 range. The count of 0 afterwards shows that the sound triangle is not kept
  // either.
  std::string error = g.AddMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2, 0, 2, 7});
  EXPECT_EQ(error, "triangle 1: index 7 is outside the 3 vertices");
  EXPECT_EQ(g.triangleCount(), 0);
  EXPECT_EQ(g.AddMesh({{0, 0, 0}}, {0, 0}), "index count 2 is not a multiple of 3");
}

TEST(NavMeshBuilderTest, ReportsUnusableGeometry) {
  struct Case {
    const char* what;
    NavMeshGeometry geometry;
    const char* error;
  };
  NavMeshGeometry empty;
  NavMeshGeometry notFinite;
  notFinite.AddTriangle({0, 0, 0}, {0, 0, 1}, {NAN, 0, 0});
  NavMeshGeometry onlyObstacles;
  // A box is not walkable unless asked to be, so this geometry has triangles and gets past the "no
  // triangles" error.
  onlyObstacles.AddBox({0, 1, 0}, {4, 2, 4});
  NavMeshGeometry tooSmall;
  tooSmall.AddGround({0, 0, 0}, {0.5f, 0.5f});
  const Case cases[] = {
      {"empty", empty, "the geometry has no triangles"},
      {"not finite", notFinite, "vertex 2 has a coordinate that is not finite"},
      {"obstacles only", onlyObstacles, "the geometry has no walkable surface large enough for an agent"},
      {"too small", tooSmall, "the geometry has no walkable surface large enough for an agent"},
  };
  for (const Case& c : cases) {
    NavMeshBuildResult r = NavMeshBuilder::Build(c.geometry, {});
    EXPECT_FALSE(r.mesh) << c.what;
    EXPECT_EQ(r.error, c.error) << c.what;
  }
}

TEST_F(NavTest, FailedBuildKeepsTheOldMeshAndLogs) {
  BuildLevel();
  // The level has to be built first, or there would be no old mesh for the failed build to
  // preserve.
  NavMeshBuildResult r = nav.Build(NavMeshGeometry{});
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(nav.hasNavMesh());
  EXPECT_TRUE(engine.log().Contains(LogLevel::Error, "the geometry has no triangles"));
}

TEST_F(NavTest, ObstacleTopsAreNotWalkable) {
  BuildLevel();
  // Straight above the wall the nearest mesh point is the floor beside it,
  // not an island on top of it.
  Vector3 onMesh;
  // The wall's top is at y = 1 + 2 / 2 = 2, so a mesh up there would be only 0.2 away and would
  // win over the floor.
  ASSERT_TRUE(nav.SamplePosition({0, 2.2f, 0}, onMesh));
  EXPECT_NEAR(onMesh.y, 0.0f, 0.15f);
  EXPECT_GT(std::abs(onMesh.x), 1.0f);
}

TEST_F(NavTest, ClosedBoxesHaveNoPocketInsideAndWalkableBoxesATop) {
  struct Case {
    const char* what;
    Quaternion rotation;
    bool walkable;
    float expectedY;      // height of the mesh point nearest the box's centre
    bool insideFootprint; // whether that point lies over the box
  };
  const Case cases[] = {
      {"upright obstacle", Quaternion::identity(), false, 0.0f, false},
      {"turned obstacle", Quaternion::Euler(0, 45, 0), false, 0.0f, false},
      {"walkable platform", Quaternion::identity(), true, 4.0f, true},
  };
  for (const Case& c : cases) {
    NavMeshGeometry g;
    g.AddGround({0, 0, 0}, {30, 30});
    // Taller than an agent and wide enough to hold one inside.
    g.AddBox({5, 2, 5}, {6, 4, 6}, c.rotation, c.walkable);
    ASSERT_TRUE(nav.Build(g).ok()) << c.what;
    Vector3 onMesh;
    ASSERT_TRUE(nav.SamplePosition({5, c.expectedY, 5}, onMesh)) << c.what;
    EXPECT_NEAR(onMesh.y, c.expectedY, 0.15f) << c.what;
    // The larger of the two axis offsets from the centre. The box reaches 3 out from its centre;
    // turned by 45 degrees, its nearest side is still about 3 / 1.41 = 2.1 away on both axes, so a
    // limit of 1 separates a point over the box from one beside it.
    float off = std::max(std::abs(onMesh.x - 5), std::abs(onMesh.z - 5));
    EXPECT_EQ(off < 1.0f, c.insideFootprint) << c.what << " " << onMesh;
  }
}

}  // namespace
}  // namespace nox::test
