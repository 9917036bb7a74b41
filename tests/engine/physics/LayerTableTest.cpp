/*
 * Checks the table that maps layer names to indexes 0 to 31 and holds which pairs of layers
 * collide. Each test builds its own LayerTable, so the built-in engine layers are its starting
 * state. The loading tests then read JSON over that state and check the log for what was rejected.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/LayerTable.h"

namespace nox {
namespace {

TEST(LayerTableTest, KnowsTheEngineLayers) {
  LayerTable t;
  EXPECT_EQ(t.NameToLayer("Default"), 0);
  EXPECT_EQ(t.NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(t.NameToLayer("Wall"), 8);
  EXPECT_EQ(t.NameToLayer("Bullet"), 9);
  EXPECT_EQ(t.NameToLayer("Nope"), LayerTable::kMissing);
  EXPECT_EQ(t.NameToLayer(""), LayerTable::kMissing);
  EXPECT_EQ(t.LayerToName(8), "Wall");
  EXPECT_EQ(t.LayerToName(3), "");
  EXPECT_EQ(t.LayerToName(40), "");
  // The unknown name adds no bit, so the mask is 256 + 512 = 768.
  EXPECT_EQ(t.GetMask({"Wall", "Bullet", "Nope"}), (1 << 8) | (1 << 9));
  EXPECT_TRUE(t.Collides(8, 9));
  EXPECT_FALSE(LayerMask::Contains(LayerMask::kDefaultRaycastLayers, 2));
  EXPECT_EQ(LayerMask::Bit(-1), 0);
}

TEST(LayerTableTest, ReadsTheProjectSettingsFile) {
  LayerTable t;
  Log log;
  ASSERT_TRUE(t.LoadFile("assets/settings/layers.json", log));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_EQ(t.NameToLayer("Wall"), 8);
  EXPECT_EQ(t.NameToLayer("Bullet"), 9);
  EXPECT_EQ(t.NameToLayer("Ground"), 10);
  EXPECT_FALSE(t.Collides(9, 9));
  EXPECT_TRUE(t.Collides(9, 8));
}

TEST(LayerTableTest, BadEntriesAreLoggedAndSkipped) {
  LayerTable t;
  Log log;
  EXPECT_TRUE(t.LoadJson(R"({
    "layers": [ {"index": 12, "name": "Enemy"}, {"index": 40, "name": "Far"}, {"index": 13, "name": "Wall"},
                {"name": "NoIndex"} ],
    "ignoreCollisions": [ ["Enemy", "Enemy"], ["Enemy", "Ghost"], "Wall" ] })",
                         log, "test.json"));
  EXPECT_EQ(t.NameToLayer("Enemy"), 12);
  EXPECT_EQ(t.NameToLayer("Wall"), 8);
  EXPECT_FALSE(t.Collides(12, 12));
  // One error each for index 40, the second Wall, the missing index, the unknown Ghost and the
  // entry that is no pair. The count comes before the failing loads below, which share this log.
  EXPECT_EQ(log.Count(LogLevel::Error), 5u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "test.json: layers[1]: index 40 is outside 0..31"));
  EXPECT_FALSE(t.LoadJson("not json", log));
  EXPECT_FALSE(t.LoadFile("no/such/file.json", log));
}

TEST(LayerTableTest, CollisionMatrixIsSymmetricAndVersioned) {
  LayerTable t;
  uint64_t v = t.collisionVersion();
  t.SetCollision(3, 7, false);
  EXPECT_FALSE(t.Collides(7, 3));
  // Every other bit is set: layers collide until a pair is switched off.
  EXPECT_EQ(t.CollisionMask(3), ~(1 << 7));
  EXPECT_GT(t.collisionVersion(), v);
  v = t.collisionVersion();
  t.SetCollision(3, 7, false);
  // Writing the value already held leaves the version as it was.
  EXPECT_EQ(t.collisionVersion(), v);
}

}  // namespace
}  // namespace nox
