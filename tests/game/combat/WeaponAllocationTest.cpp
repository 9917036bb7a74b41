#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioSink.h"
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

// Two rows of fighters firing the game's bolt at each other, hits and all:
// the copy's objects and components come from the engine's arena, so a shot
// allocates only their life blocks (11), their two component lists, the
// root's list of children, the glow renderer's material list and the muzzle
// check's routine frame. The copy's slots, the load batch's list and the
// flash's particle storage are recycled. The headless sound sink keeps a
// record of every start (tests read them), which grows now and then.
TEST_F(WeaponTest, AFiringCrowdAllocatesOnlyEachShotsObjectsAndComponents) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "allocations are not counted under the sanitizer";
#endif
  AddPhysics();
  auto bolt = db->LoadOrThrow<Template>("templates/Bolt.json");
  for (int i = 0; i < 4; ++i) {
    const float x = 3.0f * static_cast<float>(i);
    HealthController& a = Fighter(1, {x, 0, 0}, "a");
    HealthController& b = Fighter(2, {x, 0, 6}, "b");
    a.MaxHealth = b.MaxHealth = 1e9f;  // nobody dies, the crowd stays steady
    b.transform().SetRotation(Quaternion::LookRotation({0, 0, -1}));
    Arm<Gun>(a, 0.3f, bolt).currentTarget = &b;
    Arm<Gun>(b, 0.3f, bolt).currentTarget = &a;
  }
  Frames(300);
  const RecordingAudioSink& sink = *AudioSystem::Of(engine).recording();
  const size_t startsBefore = sink.starts().size();
  const size_t boltsBefore = Bolts().size();
  AllocationCounter::allocations = 0;
  AllocationCounter::counting = true;
  Frames(300);
  AllocationCounter::counting = false;
  const long shots = static_cast<long>(sink.starts().size() - startsBefore);
  constexpr long kPerShot = 16;
  constexpr long kSinkGrowth = 2;
  EXPECT_GT(shots, 100);
  EXPECT_LE(AllocationCounter::allocations, kPerShot * shots + kSinkGrowth) << shots << " shots";
  EXPECT_EQ(Bolts().size(), boltsBefore);  // as many end as are fired
  EXPECT_EQ(Errors(), 0u);
}

}  // namespace
}  // namespace nox::test
