#include "game/combat/GunRifle.h"
#include "game/combat/WeaponFixture.h"
#include "support/AllocationCounter.h"

namespace nox::test {
namespace {

// Bolts crossing a row of allies (enter and leave reports, no hits) and
// weapons waiting for a target: the frames between shots allocate nothing.
TEST_F(WeaponTest, FlightAndWaitingWeaponsAllocateNothing) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "allocations are not counted under the sanitizer";
#endif
  AddPhysics();
  for (int x = 0; x < 20; x += 2) Fighter(1, {static_cast<float>(x), 0, 0}, "ally");
  auto bolt = BoltTemplate(R"("speed": 2, "lifeTime": 1000, "team": 1)");
  for (int i = 0; i < 10; ++i)
    bolt->Instantiate(engine, {2.0f * static_cast<float>(i), 1, 0.2f}, Quaternion::LookRotation({1, 0, 0}));

  HealthController& owner = Fighter(1, {0, 0, -5}, "owner");
  SceneObject& muzzle = Make("muzzle", &owner.transform());
  for (Gun* gun : {static_cast<Gun*>(&owner.sceneObject().AddComponent<Gun>()),
                   static_cast<Gun*>(&owner.sceneObject().AddComponent<GunRifle>())}) {
    gun->owner = &owner;
    DesignValues::Set(*gun, "shootCooldown", 0.1f);
    DesignValues::SetRef(*gun, "muzzlePoint", &muzzle.transform());
    DesignValues::SetRef(*gun, "aimPoint", &muzzle.transform());
  }
  Frames(120);

  AllocationCounter::counting = true;
  Frames(120);
  AllocationCounter::counting = false;
  EXPECT_EQ(AllocationCounter::allocations, 0);
  EXPECT_EQ(Bolts().size(), 10u);
}

}  // namespace
}  // namespace nox::test
