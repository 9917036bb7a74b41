/*
 * Checks what rays and sphere overlaps report from a physics world: which collider, where, and in
 * what order. Most ray tests share a row of colliders along the x axis, a trigger at 2, a box at 5
 * and a Wall box at 10, so the expected distances follow from their faces. The tests on the plain
 * PhysicsTest fixture build their own scenes instead, to bring in planes, meshes and capsules.
 */
#include "PhysicsTest.h"

namespace nox::test {
namespace {

class QueryTest : public PhysicsTest {
 protected:
  QueryTest() {
    near_ = &Box(At("near", {5, 0, 0}), {1, 1, 1});  // face at x = 4.5
    near_->sceneObject().isStatic = true;
    far_ = &Box(At("far", {10, 0, 0}), {1, 1, 1});
    far_->sceneObject().isStatic = true;
    far_->sceneObject().layer = physics.NameToLayer("Wall");
    // Spans x = 1.5 to 2.5, ahead of both boxes, so a ray from the origin that reports it has
    // counted triggers.
    zone_ = &Sphere(At("zone", {2, 0, 0}), 0.5f, true);
    Steps(1);
  }
  BoxCollider* near_;
  BoxCollider* far_;
  SphereCollider* zone_;
};

TEST_F(QueryTest, RayHitsTheClosestCollider) {
  RaycastHit hit;
  // The trigger at x = 1.5 is nearer, but a query that does not name a trigger mode passes it by.
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}, 100, LayerMask::kDefaultRaycastLayers, hit));
  EXPECT_EQ(hit.collider.get(), near_);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  EXPECT_EQ(hit.point, Vector3(4.5f, 0, 0));
  EXPECT_EQ(hit.normal, Vector3(-1, 0, 0));
}

TEST_F(QueryTest, RayFollowsTheLayerMask) {
  RaycastHit hit;
  int wallOnly = LayerMask::Bit(physics.NameToLayer("Wall"));
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {2, 0, 0}, 100, wallOnly, hit));  // direction need not be unit
  EXPECT_EQ(hit.collider.get(), far_);
  // Distance is in world units, not multiples of the direction: 9.5, where scaling by the length
  // of 2 would give 4.75.
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {1, 0, 0}, 100, LayerMask::kNothing, hit));
  // Every layer but layer 0, as a ground search might ask.
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}, 100, ~LayerMask::Bit(0), hit));
  // The near box is on layer 0, whose bit is cleared, so the ray goes through it.
  EXPECT_EQ(hit.collider.get(), far_);
}

TEST_F(QueryTest, RayStopsAtItsLength) {
  // The two lengths bracket the face at 4.5.
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {1, 0, 0}, 4.4f));
  EXPECT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}, 4.6f));
  EXPECT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}));  // no length: as far as it goes
  // A zero direction is a miss, even with no length limit.
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 0}));
}

TEST_F(QueryTest, RaySeesTriggersOnlyWhenAsked) {
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}, 100, LayerMask::kEverything, hit, QueryTriggers::Collide));
  EXPECT_EQ(hit.collider.get(), zone_);
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}, 100, LayerMask::kEverything, hit, QueryTriggers::Ignore));
  EXPECT_EQ(hit.collider.get(), near_);
}

// Triggers that are a body's shape live in Bullet's world, the others do not;
// queries see both kinds, once each, and triggers added since the last step.
TEST_F(QueryTest, QueriesSeeBodyTriggersFreeTriggersAndNewOnesOnce) {
  SceneObject& carrier = At("carrier", {3.5f, 0, 0});
  auto& carried = Sphere(carrier, 0.25f, true);  // face at x = 3.25
  Body(carrier, true, false);
  Steps(1);
  RaycastHit hit;
  // Starts past the zone, which ends at x = 2.5, so the carried trigger is first: 3.25 - 2.6 =
  // 0.65.
  ASSERT_TRUE(physics.Raycast({2.6f, 0, 0}, {1, 0, 0}, 100, LayerMask::kEverything, hit, QueryTriggers::Collide));
  EXPECT_EQ(hit.collider.get(), &carried);
  EXPECT_NEAR(hit.distance, 0.65f, 1e-3f);

  auto& added = Sphere(At("added", {3.0f, 0, 0}), 0.1f, true);  // no step since
  ASSERT_TRUE(physics.Raycast({2.6f, 0, 0}, {1, 0, 0}, 100, LayerMask::kEverything, hit, QueryTriggers::Collide));
  // Its face is at 3.0 - 0.1 = 2.9, in front of the carried one, hence 0.3 from the origin of the
  // ray.
  EXPECT_EQ(hit.collider.get(), &added);
  EXPECT_NEAR(hit.distance, 0.3f, 1e-3f);

  std::vector<Collider*> found;
  // The sphere covers x = 2.7 to 3.7, clear of the zone and of the near box, so just the two new
  // triggers can match.
  physics.OverlapSphere({3.2f, 0, 0}, 0.5f, LayerMask::kEverything, found, QueryTriggers::Collide);
  EXPECT_EQ(found, (std::vector<Collider*>{&carried, &added}));
  physics.OverlapSphere({3.2f, 0, 0}, 0.5f, LayerMask::kEverything, found, QueryTriggers::Ignore);
  // The vector still held two colliders before this call, so a query replaces its contents and
  // does not append.
  EXPECT_TRUE(found.empty());
}

TEST_F(QueryTest, RayStartingInsideAColliderPassesOutOfIt) {
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({5, 0, 0}, {1, 0, 0}, 100, LayerMask::kEverything, hit));
  EXPECT_EQ(hit.collider.get(), far_);
  ASSERT_TRUE(physics.Raycast({2, 0, 0}, {1, 0, 0}, 100, LayerMask::kEverything, hit, QueryTriggers::Collide));
  EXPECT_EQ(hit.collider.get(), near_);  // out of the trigger sphere it started in
}

TEST_F(QueryTest, HitColliderReadsEmptyOnceDestroyed) {
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}, 100, LayerMask::kEverything, hit));
  engine.Destroy(near_->sceneObject());
  Steps(1);
  // The hit outlives the object it names, so code that keeps a RaycastHit across frames must test
  // the collider before using it.
  EXPECT_FALSE(hit.collider);
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}, 100, LayerMask::kEverything, hit));
  EXPECT_EQ(hit.collider.get(), far_);
}

TEST_F(PhysicsTest, RayHitsGroundPlaneAndMesh) {
  Ground(-1);
  SceneObject& ramp = At("ramp", {0, 0, 10});
  ramp.isStatic = true;
  // Both triangles are wound so that their normals point up: for 0, 2, 1 the edges give (10,0,10)
  // x (10,0,0) = (0,100,0). The normal expected below relies on this order.
  ramp.AddComponent<MeshCollider>().SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 100, LayerMask::kEverything, hit));
  EXPECT_EQ(hit.collider->sceneObject().name, "ground");
  EXPECT_NEAR(hit.point.y, -1.0f, 1e-4f);
  // The ramp covers z = 5 to 15 at y = 0, one unit above the ground plane, so it is met first
  // here, while the ray at z = 0 misses it.
  ASSERT_TRUE(physics.Raycast({1, 10, 11}, {0, -1, 0}, 100, LayerMask::kEverything, hit));
  EXPECT_EQ(hit.collider->sceneObject().name, "ramp");
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
  EXPECT_EQ(hit.normal, Vector3(0, 1, 0));
}

TEST_F(PhysicsTest, SphereOverlapFindsStaticTriggerAndSolidCollidersInCreationOrder) {
  SceneObject& wall = At("wall", {2, 0, 0});
  wall.isStatic = true;
  BoxCollider& wallBox = Box(wall, {1, 4, 4});                       // reaches x = 1.5
  SphereCollider& zone = Sphere(At("zone", {0, 2.5f, 0}), 1.0f, true);  // reaches y = 1.5
  SceneObject& enemy = At("enemy", {-1.5f, 0, 0});
  CapsuleCollider& enemyBody = Capsule(enemy, 0.5f, 2.0f);
  Body(enemy, true);
  Sphere(At("far", {0, 0, 5}), 0.5f);
  SceneObject& ramp = At("ramp", {0, -1.5f, 0});
  ramp.isStatic = true;
  MeshCollider& rampMesh = ramp.AddComponent<MeshCollider>();
  rampMesh.SetMesh({{-5, 0, -5}, {5, 0, -5}, {0, 0, 5}}, {0, 1, 2});
  Steps(1);

  std::vector<Collider*> found;
  EXPECT_EQ(physics.OverlapSphere({0, 0, 0}, 2.0f, LayerMask::kEverything, found), 3u);
  // Creation order, not distance: the enemy's surface is 1.0 away and the wall's 1.5, yet the wall
  // comes first.
  EXPECT_EQ(found, (std::vector<Collider*>{&wallBox, &enemyBody, &rampMesh}));
  physics.OverlapSphere({0, 0, 0}, 2.0f, LayerMask::kEverything, found, QueryTriggers::Collide);
  EXPECT_EQ(found, (std::vector<Collider*>{&wallBox, &zone, &enemyBody, &rampMesh}));
  wall.layer = physics.NameToLayer("Wall");
  Steps(1);
  physics.OverlapSphere({0, 0, 0}, 2.0f, ~LayerMask::Bit(physics.NameToLayer("Wall")), found);
  EXPECT_EQ(found, (std::vector<Collider*>{&enemyBody, &rampMesh}));
  // Reaches down to y = -1.6, just through the mesh at -1.5, while the wall and the enemy are both
  // more than 0.6 away.
  physics.OverlapSphere({0, -1, 0}, 0.6f, LayerMask::kEverything, found);
  EXPECT_EQ(found, std::vector<Collider*>{&rampMesh});  // the mesh alone, through Bullet's convex test
}

}  // namespace
}  // namespace nox::test
