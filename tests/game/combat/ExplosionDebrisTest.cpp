#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/WeaponFixture.h"
#include "game/hud/CameraShake.h"

namespace nox::test {
namespace {

class ExplosionDebrisTest : public WeaponTest {
 protected:
  ExplosionDebrisTest() {
    SceneObject& follow = Make("FollowPoint");
    SceneObject& camera = Make("MainCamera", &follow.transform());
    camera.transform().SetLocalPosition({0, 13, -10});
    camera.AddComponent<Camera>();
  }

  SceneObject& Blast(Vector3 at) {
    return db->LoadOrThrow<Template>("templates/ExplosionDebris.json")->Instantiate(engine, at, Quaternion::identity());
  }

  // Every live particle of the effect and the effects beneath it, in order.
  static std::vector<Vector3> Particles(SceneObject& root) {
    std::vector<ParticleSystem*> all;
    root.GetComponentsInChildren(all);
    std::vector<Vector3> out;
    for (ParticleSystem* p : all)
      for (const Particle& particle : p->particles()) out.push_back(p->WorldPosition(particle));
    return out;
  }
};

// The shipped explosion: a burst whose pieces fly up and fall back, a shake
// of the camera, and nothing left of it once the last piece has run out.
TEST_F(ExplosionDebrisTest, ABlastThrowsDebrisShakesTheCameraAndRemovesItself) {
  SceneObject& blast = Blast({1, 0, 2});
  Ref<SceneObject> root = &blast;
  Ref<SceneObject> debris = blast.transform().Find("Debris")->sceneObject();
  Frame();
  EXPECT_GT(Particles(blast).size(), 50u);
  EXPECT_TRUE(CameraShake::OfMainCamera(engine)->shaking());

  auto highest = [&] {
    float y = -1e9f;
    for (const Particle& p : debris->GetComponent<ParticleSystem>()->particles()) y = std::max(y, p.position.y);
    return y;
  };
  engine.RunSeconds(0.4f, kFrame);
  EXPECT_GT(highest(), 1.5f) << "pieces thrown up";
  engine.RunSeconds(0.7f, kFrame);
  EXPECT_LT(highest(), 1.0f) << "and falling back";

  int frames = 0;
  while (root && frames < 600) {
    Frame();
    ++frames;
  }
  EXPECT_FALSE(root) << "the blast removes itself";
  EXPECT_FALSE(debris);
  EXPECT_LT(frames, 60) << "within a second of its last piece";
  EXPECT_FALSE(CameraShake::OfMainCamera(engine)->shaking());
  EXPECT_EQ(Errors(), 0u);
}

// The blast's pieces draw from their own seeds: the same debris whatever
// the game's seed, and the game's random sequence is not moved by a blast.
TEST_F(ExplosionDebrisTest, DebrisDrawsFromItsOwnSeedsNotTheGames) {
  auto run = [&](uint64_t seed, uint32_t& nextDraw) {
    engine.random().Seed(seed);
    SceneObject& blast = Blast({0, 0, 0});
    Frames(30);
    std::vector<Vector3> at = Particles(blast);
    engine.Destroy(blast);
    Frame();
    nextDraw = engine.random().NextUInt();
    return at;
  };
  uint32_t afterFirst = 0, afterOther = 0;
  const std::vector<Vector3> first = run(99, afterFirst);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(run(100, afterOther), first);
  Random untouched(99);
  EXPECT_EQ(afterFirst, untouched.NextUInt());
}

}  // namespace
}  // namespace nox::test
