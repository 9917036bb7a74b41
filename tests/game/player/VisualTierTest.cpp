/*
 * Checks which of several visual tiers ActivateLevel leaves showing for a level. One helper builds
 * an object per minimal level, and another reads the scene back to find the active one. The tests
 * compare that index and the returned tier with the expected position in the list.
 */
#include <vector>

#include "game/player/VisualLevelData_Extension.h"
#include "support/GameTest.h"

namespace {

using nox::Ref;

class VisualTierTest : public nox::test::GameTest {
 protected:
  std::vector<Ref<VisualLevelData>> Tiers(std::initializer_list<int> minimalLevels) {
    std::vector<Ref<VisualLevelData>> tiers;
    for (int m : minimalLevels) {
      auto& tier = Make("tier").AddComponent<VisualLevelData>();
      nox::test::DesignValues::Set(tier, "minimalLevel", m);
      tiers.emplace_back(tier);
    }
    return tiers;
  }
  static int ActiveIndex(const std::vector<Ref<VisualLevelData>>& tiers) {
    int active = -1;
    for (size_t i = 0; i < tiers.size(); ++i) {
      if (!tiers[i] || !tiers[i]->sceneObject().activeSelf()) continue;
      EXPECT_EQ(active, -1) << "more than one tier shown";
      active = static_cast<int>(i);
    }
    return active;
  }
};

// For {1, 3, 2} at level 5 all three qualify and index 2 wins, though index 1 has the higher
// minimum. For {2, 3} at level 1 none qualifies, so index 0 is shown.
TEST_F(VisualTierTest, LastQualifyingTierInListOrderWinsElseTheFirst) {
  struct Case {
    std::initializer_list<int> minimal;
    int level;
    int shown;
  } cases[] = {
      {{1, 3, 2}, 2, 2},
      {{1, 2}, 0, 0},
      {{1, 3, 2}, 5, 2},
      {{3, 1}, 3, 1},
      {{2, 3}, 1, 0},
      {{1}, 1, 0},
  };
  for (const auto& c : cases) {
    auto tiers = Tiers(c.minimal);
    auto shown = VisualLevelData_Extension::ActivateLevel(tiers, c.level);
    EXPECT_EQ(ActiveIndex(tiers), c.shown) << "level " << c.level;
    EXPECT_TRUE(shown == tiers[static_cast<size_t>(c.shown)].get());
  }
}

TEST_F(VisualTierTest, EmptyListChangesNothing) {
  EXPECT_FALSE(VisualLevelData_Extension::ActivateLevel({}, 3));
}

TEST_F(VisualTierTest, DestroyedTiersAreSkipped) {
  auto tiers = Tiers({1, 2, 3});
  engine.DestroyImmediate(tiers[0]->sceneObject());
  // Level 0 meets neither remaining minimum, so the fallback is the first tier still alive, index
  // 1.
  EXPECT_TRUE(VisualLevelData_Extension::ActivateLevel(tiers, 0) == tiers[1].get());
  EXPECT_EQ(ActiveIndex(tiers), 1);
  engine.DestroyImmediate(tiers[2]->sceneObject());
  EXPECT_TRUE(VisualLevelData_Extension::ActivateLevel(tiers, 9) == tiers[1].get());
}

}  // namespace
