#include <gtest/gtest.h>

#include "SoldierLevel.h"
#include "engine/animation/RigRenderer.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "game/actors/EnemyController.h"
#include "game/actors/EnemyFollow.h"
#include "game/actors/TeamColor.h"
#include "game/combat/HitFlash.h"

namespace nox::test {
namespace {

// The shipped soldiers carry their look: an enemy's ring at the feet, and a
// body (rig and weapon) that lights up brighter than it is when hit, for a
// tenth of a second, the killing hit included.
TEST_F(SoldierLevelTest, ShippedSoldiersShowAnEnemyRingAndFlashWhenHit) {
  for (const char* file : {"templates/GunSoldier.json", "templates/RifleSoldier.json", "templates/ChaserSoldier.json"}) {
    SceneObject& s = Soldier(file, {-5, 0, -5});
    // The chaser's pursuit needs a level around it; its look does not.
    if (auto* chase = s.GetComponent<EnemyFollow>()) chase->SetEnabled(false);
    Frame();
    auto* team = s.GetComponentInChildren<TeamColor>();
    ASSERT_NE(team, nullptr) << file;
    auto* ring = team->GetComponent<LineRenderer>();
    ASSERT_NE(ring, nullptr) << file;
    EXPECT_TRUE(ring->enabled()) << file;
    EXPECT_TRUE(ring->color == team->enemyColor) << file;
    EXPECT_TRUE(ring->loop) << file;

    auto* ec = s.GetComponent<EnemyController>();
    auto* flash = s.GetComponentInChildren<HitFlash>();
    ASSERT_NE(flash, nullptr) << file;
    Renderer& body = *ec->bodyRenderers.at(0);
    ASSERT_TRUE(body.materials().empty()) << file << ": the rig draws its parts' own colours";
    ec->HC->TakeDamage(1, {});
    ASSERT_EQ(body.materials().size(), 1u) << file;
    const Color lit = body.materials()[0]->color;
    EXPECT_GT(lit.r, 1.5f) << file << ": the flash brightens what it covers";
    EXPECT_GT(lit.g, 1.5f) << file;
    EXPECT_GT(lit.b, 1.5f) << file;
    engine.RunSeconds(0.15f, kFrame);
    EXPECT_TRUE(body.materials().empty()) << file;

    Ref<Renderer> corpse = &body;
    ec->HC->TakeDamage(1000, {});
    EXPECT_EQ(corpse->materials().size(), 1u) << file;
    engine.RunSeconds(0.15f, kFrame);
    ASSERT_TRUE(corpse) << file << ": the body stays behind";
    EXPECT_TRUE(corpse->materials().empty()) << file << ": and keeps no flash";
    engine.Destroy(corpse->sceneObject());
    Frame();
  }
  EXPECT_EQ(ErrorText(), "");
}

}  // namespace
}  // namespace nox::test
