#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioSink.h"
#include "game/combat/Gun.h"
#include "game/combat/WeaponFixture.h"

namespace nox::test {
namespace {

class BoltSoundTest : public WeaponTest {
 protected:
  PhysicsWorld& physics = AddPhysics();
  HealthController& shooter = Fighter(1, {0, 0, 0}, "shooter");
};

// The game's bolt carries the shot's sound: each bolt a gun fires is heard
// once, where it appears, however long it flies and whatever it hits.
TEST_F(BoltSoundTest, EveryBoltAGunFiresPlaysTheShotOnce) {
  HealthController& enemy = Fighter(2, {0, 0, 6}, "enemy");
  Gun& gun = Arm<Gun>(shooter, 0.56f, db->LoadOrThrow<Template>("templates/Bolt.json"));
  gun.currentTarget = &enemy;
  RecordingAudioSink& sink = *AudioSystem::Of(engine).recording();
  std::vector<int> heardAt;
  for (int frame = 1; frame <= 180; ++frame) {
    if (frame == 121) gun.currentTarget = nullptr;
    const size_t before = sink.starts().size();
    Frame();
    for (size_t i = before; i < sink.starts().size(); ++i) {
      EXPECT_EQ(sink.starts()[i].clip->path, "audio/shot.wav");
      heardAt.push_back(frame);
    }
  }
  EXPECT_EQ(heardAt, (std::vector<int>{34, 68, 102}));  // the gun's shots, one sound each
  EXPECT_LT(enemy.Health, 100);
  EXPECT_TRUE(Bolts().empty());
  EXPECT_EQ(Errors(), 0u);
}

}  // namespace
}  // namespace nox::test
