#include "engine/navigation/NavMeshCache.h"

#include "NavTestLevel.h"
#include "engine/navigation/NavMeshPath.h"

namespace nox::test {
namespace {

// The same level built again is served from the cache with the same mesh;
// any change to the geometry or settings bakes afresh; failures are not kept.
TEST_F(NavTest, RebuildingTheSameGeometryReusesTheBakedMesh) {
  NavMeshBuildResult first = nav.Build(Level());
  ASSERT_TRUE(first.ok());
  EXPECT_FALSE(first.fromCache);
  NavMeshPath before;
  ASSERT_TRUE(nav.CalculatePath({-5, 0, 0}, {5, 0, 0}, before));

  NavMeshBuildResult again = nav.Build(Level());
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(again.fromCache);
  EXPECT_EQ(again.polygonCount, first.polygonCount);
  EXPECT_EQ(nav.meshCache().bakes(), 1);
  NavMeshPath after;
  ASSERT_TRUE(nav.CalculatePath({-5, 0, 0}, {5, 0, 0}, after));
  ASSERT_EQ(after.corners.size(), before.corners.size());
  for (size_t i = 0; i < after.corners.size(); ++i) EXPECT_EQ(after.corners[i], before.corners[i]);

  NavMeshGeometry moved = Level();
  moved.AddBox({5, 1, 5}, {1, 2, 1});  // a crate added to the level
  EXPECT_FALSE(nav.Build(moved).fromCache);
  NavMeshBuildSettings wider;
  wider.agentRadius = 0.8f;
  EXPECT_FALSE(nav.Build(Level(), wider).fromCache);
  EXPECT_EQ(nav.meshCache().bakes(), 3);
  EXPECT_TRUE(nav.Build(Level()).fromCache);  // the first is still kept

  NavMeshGeometry empty;
  EXPECT_FALSE(nav.Build(empty).ok());
  EXPECT_FALSE(nav.Build(empty).ok());
  EXPECT_EQ(nav.meshCache().size(), 3u);
}

TEST(NavMeshCacheTest, KeepsTheMostRecentlyUsedMeshesUpToItsCapacity) {
  NavMeshCache cache(2);
  auto level = [](float x) {
    NavMeshGeometry g;
    g.AddGround({x, 0, 0}, {10, 10});
    return g;
  };
  for (float x : {0.0f, 20.0f, 0.0f, 40.0f}) ASSERT_TRUE(cache.Build(level(x), {}).ok());
  EXPECT_EQ(cache.bakes(), 3);  // the second 0 was a hit
  EXPECT_TRUE(cache.Build(level(0), {}).fromCache);
  EXPECT_FALSE(cache.Build(level(20), {}).fromCache);  // pushed out by 40
  EXPECT_EQ(cache.size(), 2u);
}

}  // namespace
}  // namespace nox::test
