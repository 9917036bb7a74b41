#include <cmath>
#include <string>
#include <vector>

#include "engine/ai/NoiseSource.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "game/combat/Gun.h"
#include "game/combat/GunRifle.h"
#include "game/player/PlayerController.h"
#include "game/combat/WeaponFixture.h"

namespace nox::test {
namespace {

// Bolts that stay where they are made, so the shots can be counted.
constexpr const char* kStillBolt = R"("speed": 0, "lifeTime": 1000)";
constexpr float kQuarter = 0.25f;  // frames of a quarter second keep the clock exact

class GunTest : public WeaponTest {
 protected:
  template <class G>
  G& Arm(HealthController& owner, float shootCooldown) {
    return WeaponTest::Arm<G>(owner, shootCooldown, BoltTemplate(kStillBolt));
  }

  // Runs frames of `dt` for `seconds` and returns the times (the end of each
  // frame in which a shot happened), calling `each(t)` before every frame.
  template <class F>
  std::vector<float> ShotTimes(float seconds, float dt, F each) {
    std::vector<float> times;
    size_t shots = Bolts().size();
    const int frames = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < frames; ++i) {
      each(elapsed);
      Frame(dt);
      elapsed += dt;
      for (size_t now = Bolts().size(); shots < now; ++shots) times.push_back(elapsed);
    }
    return times;
  }
  std::vector<float> ShotTimes(float seconds, float dt) {
    return ShotTimes(seconds, dt, [](float) {});
  }

  HealthController& owner = Fighter(1, {0, 0, 0}, "owner");
  HealthController& enemy = Fighter(2, {0, 0, 20}, "enemy");
  float elapsed = 0.0f;
};

TEST_F(GunTest, CooldownZeroFiresEveryFrame) {
  Gun& gun = Arm<Gun>(owner, 0.0f);
  gun.currentTarget = &enemy;
  EXPECT_EQ(ShotTimes(10 * kFrame, kFrame).size(), 10u);
}

TEST_F(GunTest, TimerCountsWithoutTargetSoTheFirstFrameWithOneFires) {
  Gun& gun = Arm<Gun>(owner, 1.0f);
  EXPECT_TRUE(ShotTimes(10.0f, kQuarter).empty());
  gun.currentTarget = &enemy;
  // Fired in the first frame with a target, then strictly more than 1 s apart.
  EXPECT_EQ(ShotTimes(3.0f, kQuarter), (std::vector<float>{10.25f, 11.5f, 12.75f}));
}

TEST_F(GunTest, DeadOwnerHoldsFireAndItsTimerStops) {
  Gun& gun = Arm<Gun>(owner, 1.0f);
  Frame(kQuarter);
  owner.TakeDamage(1000, {});
  gun.currentTarget = &enemy;
  EXPECT_TRUE(ShotTimes(5.0f, kQuarter).empty());
}

TEST_F(GunTest, AGunWhoseOwnerIsGoneHoldsFireQuietly) {
  Gun& gun = Arm<Gun>(owner, 0.0f);
  gun.currentTarget = &enemy;
  Frame(kQuarter);
  engine.Destroy(owner);  // a host's health, removed when the host became a follower
  Frame(kQuarter);        // the removal takes effect at this frame's end
  EXPECT_TRUE(ShotTimes(2.0f, kQuarter).empty());
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(GunTest, FiresAtADeadTargetButNotAtADestroyedOne) {
  Gun& gun = Arm<Gun>(owner, 0.0f);
  gun.currentTarget = &enemy;
  Frame();
  enemy.TakeDamage(1000, {});
  EXPECT_EQ(ShotTimes(3 * kFrame, kFrame).size(), 3u);  // until the finder replaces it
  engine.Destroy(enemy.sceneObject());
  Frame();
  EXPECT_TRUE(ShotTimes(3 * kFrame, kFrame).empty());
}

TEST_F(GunTest, ResetCooldownFiresInTheNextFrame) {
  Gun& gun = Arm<Gun>(owner, 1.0f);
  gun.currentTarget = &enemy;
  EXPECT_EQ(ShotTimes(2.0f, kQuarter), (std::vector<float>{1.25f}));
  gun.ResetCooldown();  // without it, the next shot would come at 2.5
  EXPECT_EQ(ShotTimes(0.5f, kQuarter), (std::vector<float>{2.25f}));
}

TEST_F(GunTest, ShotPlacesABoltAtTheMuzzleFacingTheAimWithTheShootersTeamAndTrigger) {
  auto controller = std::make_shared<AnimatorController>();
  controller->parameters.push_back({"shot", AnimatorParameterType::Trigger, 0.0f});
  controller->states.push_back({"Idle", {}, 1.0f});
  SceneObject& body = Make("Body");
  auto& animator = body.AddComponent<Animator>();
  animator.SetRuntimeAnimatorController(controller);

  owner.transform().SetPosition({2, 0, 3});
  owner.transform().SetEulerAngles({0, 90, 0});  // facing +x
  Gun& gun = Arm<Gun>(owner, 1.0f);
  gun.characterAnimator = &animator;
  gun.currentTarget = &enemy;
  gun.ResetCooldown();
  Frame();

  ASSERT_EQ(Bolts().size(), 1u);
  Bolt& bolt = *Bolts().front();
  EXPECT_EQ(bolt.team, 1);
  EXPECT_EQ(bolt.shooter, &owner.sceneObject());
  EXPECT_LT(Vector3::Distance(bolt.transform().position(), {2.5f, 1, 3}), 1e-5f);
  EXPECT_LT(Vector3::Distance(bolt.transform().forward(), {1, 0, 0}), 1e-5f);
  EXPECT_TRUE(animator.GetBool("shot"));
}

TEST_F(GunTest, ShotWithoutBoltTemplateEndsOnlyThatCallAndLeavesNoCopy) {
  Gun& gun = Arm<Gun>(owner, 0.0f);
  DesignValues::SetAsset(gun, "boltTemplate", nullptr);
  gun.currentTarget = &enemy;
  Frames(3);
  EXPECT_TRUE(Bolts().empty());
  EXPECT_EQ(Errors(), 3u);
}

TEST_F(GunTest, TemplateWithoutBoltIsReportedAndItsCopiesRemoved) {
  Gun& gun = Arm<Gun>(owner, 0.0f);
  ObjectTree tree;
  ObjectDesc root;
  root.name = "NotABolt";
  tree.objects.push_back(root);
  DesignValues::SetAsset(gun, "boltTemplate", std::make_shared<Template>(std::move(tree)));
  gun.currentTarget = &enemy;
  Frames(3);
  EXPECT_EQ(engine.FindObject("NotABolt"), nullptr);
  EXPECT_EQ(Errors(), 3u);
}

// A sound that counts how often the noise source plays it.
struct CountingSound final : Behaviour {
  int played = 0;
  bool Call(std::string_view method, const CallArg&) override {
    if (method == "Play") ++played;
    return method == "Play";
  }
};

struct NoiseCase {
  const char* what;
  int team;
  bool creature;
  int noises;
};

TEST_F(GunTest, ShotsOfTheCreatureMakeNoiseOthersNone) {
  const NoiseCase cases[] = {
      {"creature on team 0", 0, true, 1},
      {"creature on another team", 3, true, 0},
      {"possessed host on team 0", 0, false, 0},
  };
  for (const NoiseCase& c : cases) {
    SCOPED_TRACE(c.what);
    HealthController& shooter = Fighter(c.team, {5, 0, 0}, c.what);
    auto& sound = Make("Sound").AddComponent<CountingSound>();
    auto& noise = shooter.sceneObject().AddComponent<NoiseSource>();
    noise.sound = &sound;
    if (c.creature) DesignValues::SetRef(shooter.sceneObject().AddComponent<PlayerController>(), "noiseSource", &noise);
    Gun& gun = Arm<Gun>(shooter, 1.0f);
    gun.MakeShot();
    EXPECT_EQ(sound.played, c.noises);
  }
}

TEST_F(GunTest, NoiseRuleWithoutOwnerDoesNothing) {
  Gun& gun = Arm<Gun>(owner, 1.0f);
  gun.owner = nullptr;
  gun.MakeShot();
  EXPECT_EQ(Errors(), 0u);
}

class GunRifleTest : public GunTest {
 protected:
  // Default bursts (5 shots, 5 s pause), shots half a second apart.
  GunRifle& rifle = Arm<GunRifle>(owner, 0.5f);
};

TEST_F(GunRifleTest, FivePausesThenFiveShotsHalfASecondApart) {
  rifle.currentTarget = &enemy;
  EXPECT_EQ(ShotTimes(14.0f, kQuarter),
            (std::vector<float>{5, 5.5f, 6, 6.5f, 7, 12.5f, 13, 13.5f, 14}));
}

struct TargetLossCase {
  const char* what;
  float clearAt;  // when the target finder clears the dead target
  std::vector<float> shots;
};

TEST_F(GunRifleTest, TargetDyingAfterTheSecondShotEndsTheBurstOnceCleared) {
  const TargetLossCase cases[] = {
      // Cleared before the third slot: the burst ends there and the next
      // pause starts at once.
      {"cleared before the third slot", 5.75f, {5, 5.5f, 11, 11.5f, 12}},
      // Cleared after it: the third shot goes at the body.
      {"cleared after the third slot", 6.25f, {5, 5.5f, 6, 11.5f, 12}},
  };
  for (const TargetLossCase& c : cases) {
    SCOPED_TRACE(c.what);
    HealthController& target = Fighter(2, {0, 0, 20}, "target");
    GunRifle& r = Arm<GunRifle>(Fighter(1, {0, 0, 0}, "shooter"), 0.5f);
    r.currentTarget = &target;
    elapsed = 0;
    std::vector<float> shots = ShotTimes(12.25f, kQuarter, [&](float t) {
      if (t == 5.5f) target.TakeDamage(1000, {});
      if (t == c.clearAt) r.currentTarget = nullptr;
      if (t == 7.0f) r.currentTarget = &enemy;  // a new target long before the next burst
    });
    EXPECT_EQ(shots, c.shots);
    for (Bolt* b : Bolts()) engine.Destroy(b->sceneObject());
    Frame(kQuarter);
    engine.Destroy(r.sceneObject());
  }
}

TEST_F(GunRifleTest, DisablingMidBurstAbandonsItAndEnablingWaitsAFullPause) {
  rifle.currentTarget = &enemy;
  std::vector<float> shots = ShotTimes(12.0f, kQuarter, [&](float t) {
    if (t == 5.75f) rifle.SetEnabled(false);
    if (t == 6.0f) rifle.SetEnabled(true);
  });
  EXPECT_EQ(shots, (std::vector<float>{5, 5.5f, 11, 11.5f, 12}));
}

TEST_F(GunRifleTest, ResetCooldownRestartsWithAFullPause) {
  rifle.currentTarget = &enemy;
  std::vector<float> shots = ShotTimes(11.0f, kQuarter, [&](float t) {
    if (t == 5.75f) rifle.ResetCooldown();
  });
  EXPECT_EQ(shots, (std::vector<float>{5, 5.5f, 10.75f}));
}

TEST_F(GunRifleTest, ResetWhileDisabledHoldsFireUntilEnabled) {
  // A capture switches the weapon off, resets it and later switches it on:
  // the rifle must hold fire meanwhile and then fire single bursts.
  rifle.currentTarget = &enemy;
  std::vector<float> shots = ShotTimes(16.0f, kQuarter, [&](float t) {
    if (t == 1.0f) {
      rifle.SetEnabled(false);
      rifle.ResetCooldown();
    }
    if (t == 8.0f) rifle.SetEnabled(true);
  });
  EXPECT_EQ(shots, (std::vector<float>{13, 13.5f, 14, 14.5f, 15}));
}

TEST_F(GunRifleTest, DeadOwnerHoldsFire) {
  rifle.currentTarget = &enemy;
  Frame(kQuarter);
  owner.TakeDamage(1000, {});
  EXPECT_TRUE(ShotTimes(12.0f, kQuarter).empty());
}

}  // namespace
}  // namespace nox::test
