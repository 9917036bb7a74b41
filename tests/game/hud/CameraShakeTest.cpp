#include <algorithm>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioComponents.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "game/combat/ExplosionShake.h"
#include "game/hud/CameraShake.h"
#include "support/AllocationCounter.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

constexpr float kStep = 1.0f / 64.0f;  // exact in binary, so shake ends fall on a frame

// The level's camera rig: a follow point on the ground and the main camera
// under it, 13 up and 10 behind, looking down at 50 degrees.
class CameraShakeTest : public GameTest {
 protected:
  CameraShakeTest() {
    RegisterRenderComponents(engine.components());
    follow.transform().SetPosition({2, 0, 3});
    camera.transform().SetLocalPosition(kRest);
    camera.transform().SetLocalRotation(Quaternion::Euler(50, 0, 0));
    camera.AddComponent<Camera>();
  }

  // An explosion's shake `distance` in front of the follow point.
  ExplosionShake& Blast(float distance, float amplitude, float duration, float range = 30.0f) {
    SceneObject& o = Make("Explosion");
    o.transform().SetPosition(follow.transform().position() + Vector3(0, 0, distance));
    auto& shake = o.AddComponent<ExplosionShake>();
    DesignValues::Set(shake, "amplitude", amplitude);
    DesignValues::Set(shake, "duration", duration);
    DesignValues::Set(shake, "range", range);
    return shake;
  }

  // How far the camera stands from its resting place under the follow point.
  float Offset() const { return (camera.transform().localPosition() - kRest).magnitude(); }

  void ExpectAtRestExactly() {
    const Vector3 p = camera.transform().localPosition();
    EXPECT_EQ(p.x, kRest.x);
    EXPECT_EQ(p.y, kRest.y);
    EXPECT_EQ(p.z, kRest.z);
  }

  static constexpr Vector3 kRest{0, 13, -10};
  SceneObject& follow = Make("FollowPoint");
  SceneObject& camera = Make("MainCamera", &follow.transform());
};

// The follow point keeps moving under the shake, as it does under a walking
// creature: the shake moves the camera about its place under the point, and
// once the shake's time is up the camera is back on that place exactly.
TEST_F(CameraShakeTest, AShakeDiesOutAndLeavesTheCameraExactlyOnItsFollowOffset) {
  Blast(0, 0.4f, 0.5f);
  float largest = 0.0f;
  std::vector<float> envelope;
  for (int f = 1; f <= 40; ++f) {
    follow.transform().SetPosition({2.0f + 0.05f * static_cast<float>(f), 0, 3});
    Frame(kStep);
    CameraShake* shake = camera.GetComponent<CameraShake>();
    ASSERT_NE(shake, nullptr) << "the main camera gets its shake with the first explosion";
    if (f < 32) {
      ASSERT_TRUE(shake->shaking()) << "frame " << f;
      EXPECT_LE(Offset(), shake->currentAmplitude() * 1.5f + 1e-6f) << "frame " << f;
      envelope.push_back(shake->currentAmplitude());
      largest = std::max(largest, Offset());
    } else {
      EXPECT_FALSE(shake->shaking()) << "0.5 s is 32 frames of 1/64 s; frame " << f;
      EXPECT_EQ(shake->currentAmplitude(), 0.0f);
      ExpectAtRestExactly();
    }
  }
  EXPECT_GT(largest, 0.15f) << "the shake is seen";
  EXPECT_TRUE(std::is_sorted(envelope.rbegin(), envelope.rend())) << "the shake only ever weakens";
  EXPECT_LT(envelope.back(), 0.01f);
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(CameraShakeTest, AFartherBlastShakesLessAndOneOutOfRangeNotAtAll) {
  struct Case {
    float distance;
    float amplitude;  // the size the shake starts at
  };
  for (Case c : {Case{0, 0.4f}, Case{15, 0.2f}, Case{27, 0.04f}, Case{30, 0}, Case{80, 0}}) {
    Blast(c.distance, 0.4f, 0.5f, 30);
    Frame(kStep);
    CameraShake& shake = *camera.GetComponent<CameraShake>();
    EXPECT_NEAR(shake.amplitude(), c.amplitude, 1e-5f) << c.distance;
    EXPECT_EQ(shake.shaking(), c.amplitude > 0) << c.distance;
    engine.RunSeconds(1.0f, kStep);
    ExpectAtRestExactly();
  }
}

// Overlapping blasts: a weaker one than what is left of the running shake
// changes nothing, a stronger one takes over; either way the camera ends on
// its resting place, not on a point some shake found it at.
TEST_F(CameraShakeTest, OverlappingShakesKeepTheStrongerAndStillEndAtRest) {
  Blast(0, 0.4f, 0.5f);
  Frames(8, kStep);
  CameraShake& shake = *camera.GetComponent<CameraShake>();
  const float before = shake.currentAmplitude();
  Blast(0, 0.05f, 2.0f);
  Frame(kStep);
  EXPECT_LT(shake.currentAmplitude(), before) << "the weak blast did not restart the shake";
  Frames(23, kStep);
  EXPECT_FALSE(shake.shaking()) << "the first shake ended on its own time";
  ExpectAtRestExactly();

  Blast(0, 0.1f, 0.5f);
  Frames(4, kStep);
  Blast(0, 0.4f, 0.5f);
  Frame(kStep);
  EXPECT_GT(shake.currentAmplitude(), 0.3f) << "the strong blast took over";
  engine.RunSeconds(0.5f, kStep);
  ExpectAtRestExactly();
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(CameraShakeTest, ACameraSwitchedOffMidShakeIsLeftAtRestAndABlastWithoutACameraIsQuiet) {
  Blast(0, 0.4f, 0.5f);
  Frames(5, kStep);
  ASSERT_GT(Offset(), 0.0f);
  camera.SetActive(false);
  ExpectAtRestExactly();
  Blast(0, 0.4f, 0.5f);
  Frames(5, kStep);
  EXPECT_FALSE(camera.GetComponent<CameraShake>()->shaking()) << "no main camera, nothing to shake";
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(CameraShakeTest, FramesOfARunningShakeAllocateNothing) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "allocations are not counted under the sanitizer";
#endif
  Blast(0, 0.4f, 2.0f);
  Frames(2, kStep);
  AllocationCounter::counting = true;
  Frames(60, kStep);
  AllocationCounter::counting = false;
  EXPECT_EQ(AllocationCounter::allocations, 0);
  EXPECT_TRUE(camera.GetComponent<CameraShake>()->shaking());
}

// The shipped explosion once it has appeared: its particles fly, fall and
// fade and the camera shakes, all in storage taken when it was made.
TEST_F(CameraShakeTest, FramesOfTheShippedExplosionAllocateNothing) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "allocations are not counted under the sanitizer";
#endif
  RegisterAudioComponents(engine.components());
  AssetDatabase& db = AssetDatabase::Install(engine, "assets");
  RegisterAudioAssets(db);
  Ref<SceneObject> blast =
      &db.LoadOrThrow<Template>("templates/ExplosionDebris.json")->Instantiate(engine, {0, 0, 3}, Quaternion::identity());
  Frames(2, kStep);
  AllocationCounter::counting = true;
  Frames(64, kStep);
  AllocationCounter::counting = false;
  EXPECT_EQ(AllocationCounter::allocations, 0);
  EXPECT_TRUE(blast) << "measured while the pieces still fly";
}

}  // namespace
}  // namespace nox::test
