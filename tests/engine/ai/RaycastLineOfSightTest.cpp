/*
 * Checks that a line-of-sight query between two points becomes one ray: it starts at the first
 * point, runs along the unit direction to the second, ends at their distance and carries the mask
 * given at construction. FakeWorld answers from a single plane and keeps each ray, so the test can
 * inspect what was cast as well as the answer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ai/RaycastLineOfSight.h"

namespace nox::test {
namespace {

struct FakeHit {
  float distance = 0.0f;
};

// A world with one wall plane at x = 0 on layer bit 8, recording the rays.
struct FakeWorld {
  struct Ray {
    Vector3 origin, direction;
    float maxDistance;
    int mask;
  };
  mutable std::vector<Ray> rays;
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int mask, FakeHit& hit) const {
    rays.push_back({origin, direction, maxDistance, mask});
    if (!(mask & (1 << 8)) || direction.x == 0.0f) return false;
    // Solves origin.x + t * direction.x = 0: from x = -4 along +x, t is 4, past a target 3 units
    // away, so nothing is hit.
    float t = -origin.x / direction.x;
    if (t < 0.0f || t > maxDistance) return false;
    hit.distance = t;
    return true;
  }
};

TEST(RaycastLineOfSightTest, CastsFromEyeToTargetWithinTheirDistance) {
  FakeWorld world;
  RaycastLineOfSight<FakeWorld, FakeHit> sight(world, 1 << 8);
  EXPECT_TRUE(sight.IsBlocked({-2, 1, 0}, {2, 1, 0}));
  EXPECT_FALSE(sight.IsBlocked({-4, 1, 0}, {-1, 1, 0})) << "the wall lies beyond the target";
  ASSERT_EQ(world.rays.size(), 2u);
  EXPECT_EQ(world.rays[1].direction, Vector3(1, 0, 0));
  EXPECT_FLOAT_EQ(world.rays[1].maxDistance, 3.0f);
  EXPECT_EQ(world.rays[1].mask, 1 << 8);
  EXPECT_FALSE(sight.IsBlocked({1, 1, 1}, {1, 1, 1})) << "no ray for a target at the eye";
  EXPECT_EQ(world.rays.size(), 2u);

  RaycastLineOfSight<FakeWorld, FakeHit> otherLayers(world, 1 << 3);
  EXPECT_FALSE(otherLayers.IsBlocked({-2, 1, 0}, {2, 1, 0}));
}

}  // namespace
}  // namespace nox::test
