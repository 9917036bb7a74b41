#include <vector>

#include "engine/render/MeshRenderer.h"
#include "game/combat/Gun.h"
#include "game/combat/WeaponFixture.h"

namespace nox::test {
namespace {

constexpr float kStep = 1.0f / 64.0f;

class MuzzleFlashTest : public WeaponTest {
 protected:
  PhysicsWorld& physics = AddPhysics();
  HealthController& shooter = Fighter(1, {0, 0, 0}, "shooter");
};

// The shipped bolt brings its flash: it stays where the shot left the
// muzzle while the bolt flies on, shrinks, and is gone once its time is up,
// drawing nothing from the game's shared random numbers on the way.
TEST_F(MuzzleFlashTest, EachShotFlashesAtTheMuzzleForItsTimeThenTheFlashIsGone) {
  HealthController& enemy = Fighter(2, {0, 0, 30}, "enemy");
  Gun& gun = Arm<Gun>(shooter, 10.0f, db->LoadOrThrow<Template>("templates/Bolt.json"));
  gun.ResetCooldown();
  gun.currentTarget = &enemy;
  const Vector3 muzzle = gun.transform().Find("Muzzle")->position();
  Random untouched = engine.random();

  Frame(kStep);
  ASSERT_EQ(Bolts().size(), 1u);
  SceneObject* flash = engine.FindObject("MuzzleFlash");
  ASSERT_NE(flash, nullptr);
  Ref<SceneObject> flashRef = flash;
  EXPECT_EQ(flash->transform().parent(), nullptr) << "the flash left the bolt";
  EXPECT_NEAR(Vector3::Distance(flash->transform().position(), muzzle), 0.08f, 1e-4f) << "just ahead of the muzzle";
  const float size = flash->GetComponent<MeshRenderer>()->worldMatrix().MultiplyVector({1, 0, 0}).magnitude();

  // 0.06 s: drawn in the frames at 1/64 .. 3/64 s after the shot, removed at
  // the end of the frame at 4/64 s, the first at or after its time.
  for (int f = 1; f <= 3; ++f) {
    Frame(kStep);
    ASSERT_TRUE(flashRef) << "frame " << f;
    EXPECT_NEAR(Vector3::Distance(flashRef->transform().position(), muzzle), 0.08f, 1e-4f) << "frame " << f;
  }
  EXPECT_LT(flashRef->GetComponent<MeshRenderer>()->worldMatrix().MultiplyVector({1, 0, 0}).magnitude(), size * 0.7f)
      << "it shrinks as it fades";
  EXPECT_GT(Vector3::Distance(Bolts().front()->transform().position(), muzzle), 0.5f) << "the bolt flew on";
  Frame(kStep);
  EXPECT_FALSE(flashRef);
  EXPECT_EQ(engine.random().NextUInt(), untouched.NextUInt()) << "the flash's sparks have a seed of their own";
  EXPECT_EQ(Errors(), 0u);
}

}  // namespace
}  // namespace nox::test
