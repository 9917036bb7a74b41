/*
 * Drives a creature frame by frame through its life clock, the Q and W keys, damage, walking and
 * the level reload after a death. The base fixture gives it a 5 s clock; derived fixtures add a
 * physics world or a scene loader. Frames have fixed lengths, a quarter second or one physics
 * step, so expectations can be counted in frames. Two deaths are kept apart: the clock's leaves
 * the health alive, while damage kills the health and the controller with it. Death effects appear
 * at once, and the reload is due 3 s later.
 */
#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scenes/SceneManager.h"
#include "game/flow/ScenesLoader.h"
#include "support/Creature.h"

namespace nox::test {
namespace {

// Makes a template that spawns a single named object, so a test can find or count an effect by its
// name.
std::shared_ptr<Template> OneObject(const std::string& name) {
  ObjectTree tree;
  ObjectDesc root;
  root.name = name;
  tree.objects.push_back(root);
  return std::make_shared<Template>(std::move(tree));
}

class PlayerControllerTest : public CreatureTest {
 protected:
  void SetUp() override {
    c = MakeCreature();
    // Set before any frame runs, so the clock starts from 5 s and reads 4.75 after one
    // quarter-second frame.
    DesignValues::Set(*c.pc, "maxTimeInAir", 5.0f);
  }
  // Frames of a quarter second keep the clock's arithmetic exact.
  static constexpr float kQuarter = 0.25f;
  Creature c;
};

TEST_F(PlayerControllerTest, SetUpShowsLevelOneItsTierAndTheFreeState) {
  Frame(kQuarter);
  EXPECT_EQ(c.label->text(), "1 Lv");
  EXPECT_EQ(c.pc->Level(), 1);
  EXPECT_TRUE(c.tiers[0]->sceneObject().activeSelf());
  EXPECT_FALSE(c.tiers[1]->sceneObject().activeSelf());
  EXPECT_TRUE(c.pc->CurrentVisual() == c.tiers[0]);
  EXPECT_FALSE(c.noxOnly->activeSelf());
  // The arms skeleton copies the legs skeleton while the creature is free.
  EXPECT_TRUE(c.armsCopier->followerRoot == &c.legs->transform());
  EXPECT_FALSE(c.armsCopier->bonesData.empty());
  EXPECT_FLOAT_EQ(c.pc->lifeTimer(), 4.75f);
  EXPECT_FLOAT_EQ(c.pc->RemainTimePercent(), 0.95f);
}

TEST_F(PlayerControllerTest, ClockEndDiesOnTheFirstFrameThatBeginsNegativeThenStandsStill) {
  Frames(21, kQuarter);  // 5 s counted down to 0, then once more below zero
  EXPECT_TRUE(c.pc->isAlive());
  EXPECT_FLOAT_EQ(c.pc->lifeTimer(), -0.25f);
  EXPECT_LT(c.pc->RemainTimePercent(), 0.0f);
  EXPECT_FLOAT_EQ(c.pc->RemainLifeTimeSec(), 0.65f);

  // This frame begins at -0.25, so the death comes now and the clock is set to 0. The frame before
  // began at exactly 0, which does not count as negative.
  Frame(kQuarter);
  EXPECT_FALSE(c.pc->isAlive());
  EXPECT_FALSE(c.pc->canMove());
  EXPECT_FLOAT_EQ(c.pc->lifeTimer(), 0.0f);
  VisualLevelData& tier = *c.tiers[0];
  EXPECT_TRUE(Trigger(tier.noxAnimator.get(), "death"));
  EXPECT_TRUE(Trigger(tier.creatureScaleAnimator.get(), "scale_down"));
  EXPECT_TRUE(Trigger(tier.creatureAnimator.get(), "death"));
  // Dying by the clock leaves the health untouched.
  EXPECT_TRUE(c.health->Alive);

  Frames(8, kQuarter);
  EXPECT_FLOAT_EQ(c.pc->lifeTimer(), 0.0f);
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(PlayerControllerTest, QWhileFreeRefillsTheClockAndReplaysTheFreeVisuals) {
  // Eight frames use up 2 s and leave 3 s, so a refill to 5 is plain to see.
  Frames(8, kQuarter);
  // Switched on by hand, so that finding it off later proves that Q replayed the free visuals.
  c.noxOnly->SetActive(true);
  TapNextFrame(KeyCode::Q);
  Frame(kQuarter);
  // The key is read after the clock's step, so the refill stands at the frame's end.
  EXPECT_FLOAT_EQ(c.pc->lifeTimer(), 5.0f);
  EXPECT_FALSE(c.noxOnly->activeSelf());
  EXPECT_TRUE(Trigger(c.hudModes, "free_mode"));
  EXPECT_FALSE(Trigger(c.hudModes, "victim_mode"));
  Animator* nox = c.tiers[0]->noxAnimator.get();
  EXPECT_TRUE(Trigger(nox, "jump_down"));
  EXPECT_FALSE(Trigger(nox, "jump_up"));
  Animator* scale = c.tiers[0]->creatureScaleAnimator.get();
  // The scale-up waits behind a 0.2 s delay, so it is still unset at the end of the frame that
  // read the key.
  EXPECT_FALSE(Trigger(scale, "scale_up"));
  Frame(kQuarter);  // the 0.2 s action ran
  EXPECT_TRUE(Trigger(scale, "scale_up"));
  EXPECT_TRUE(c.pc->isAlive());
}

TEST_F(PlayerControllerTest, WKillsThroughHealthAndAgainAfterADeathByTheClock) {
  DesignValues::SetAsset(*c.pc, "deathBloodPoolEffect", OneObject("BloodPool"));
  // Frame 21 takes the clock below zero and frame 22 plays the death.
  Frames(22, kQuarter);
  ASSERT_FALSE(c.pc->isAlive());
  // Counts the objects by name, because finding one by name could not tell one pool from two.
  auto pools = [&] {
    size_t n = 0;
    for (Transform* t : engine.FindObjectsOfType<Transform>())
      if (t->sceneObject().name == "BloodPool") ++n;
    return n;
  };
  EXPECT_EQ(pools(), 1u);
  // Health is still alive after the clock's death: W kills it and the death plays once more.
  TapNextFrame(KeyCode::W);
  Frame(kQuarter);
  EXPECT_FALSE(c.health->Alive);
  EXPECT_EQ(pools(), 2u);
  // Once the health is dead, W changes nothing.
  TapNextFrame(KeyCode::W);
  Frame(kQuarter);
  EXPECT_EQ(pools(), 2u);
}

TEST_F(PlayerControllerTest, HealthDeathStopsTheClock) {
  Frame(kQuarter);
  c.health->TakeDamage(100.0f, {});
  // The death is handled inside TakeDamage, with no frame needed.
  EXPECT_FALSE(c.pc->isAlive());
  float clock = c.pc->lifeTimer();
  Frames(4, kQuarter);
  EXPECT_FLOAT_EQ(c.pc->lifeTimer(), clock);
}

TEST_F(PlayerControllerTest, DeathExplosionIsRemovedFiveSecondsLater) {
  DesignValues::SetAsset(*c.pc, "deathNoxExplosionEffect", OneObject("Explosion"));
  Frame(kQuarter);
  c.health->TakeDamage(100.0f, {});
  // A Ref turns empty once its object is destroyed, which a plain pointer could not show.
  Ref<SceneObject> explosion = engine.FindObject("Explosion");
  ASSERT_TRUE(explosion);
  Frames(19, kQuarter);  // 4.75 s
  EXPECT_TRUE(explosion);
  Frame(kQuarter);
  EXPECT_FALSE(explosion);
  // This level has no scene loader, so only the reload at 3 s failed, once.
  EXPECT_EQ(Errors(), 1u);
}

TEST_F(PlayerControllerTest, TapDestinationSteersOnlyACreatureThatMayMove) {
  auto& agent = c.object().AddComponent<NavMeshAgent>();
  DesignValues::SetRef(*c.pc, "agent", &agent);
  // Stopped on purpose, so that SetPoint can be seen to start the agent again.
  agent.SetStopped(true);
  Frame(kQuarter);
  c.pc->SetPoint({5, 0, 5});
  EXPECT_TRUE(c.pc->active_joystick);
  EXPECT_FALSE(agent.isStopped());
  EXPECT_EQ(agent.destination(), Vector3(5, 0, 5));

  c.pc->active_joystick = false;
  c.health->TakeDamage(100.0f, {});
  // Once dead, the creature ignores a new point: neither the flag nor the earlier destination
  // changes.
  c.pc->SetPoint({-5, 0, -5});
  EXPECT_FALSE(c.pc->active_joystick);
  EXPECT_EQ(agent.destination(), Vector3(5, 0, 5));
}

// The creature on a physics world without gravity, so only walking moves it.
class WalkingTest : public PlayerControllerTest {
 protected:
  void SetUp() override {
    engine.AddSystem(std::make_unique<PhysicsWorld>(engine)).SetGravity(Vector3::zero());
    PlayerControllerTest::SetUp();
    c.object().AddComponent<SphereCollider>().SetRadius(0.3f);
    c.object().transform().SetPosition({1, 2, 3});
  }
  // Runs frames that each hold exactly one physics step.
  void Steps(int n) { Frames(n, 0.02f); }
};

// Only the horizontal part of the forward direction carries the creature. Pitched by 60 degrees
// either way, that part is cos 60 = 0.5 long, so a step of 0.02 shrinks to 0.01. It is not
// stretched back to full length, and the height stays at 2.
TEST_F(WalkingTest, EachPhysicsStepWalksSpeedTimesStepInTheHorizontalPlaneWhileSteered) {
  struct Case {
    float pitch;
    float expected;
  } cases[] = {{0.0f, 0.02f}, {60.0f, 0.01f}, {-60.0f, 0.01f}};
  Steps(1);
  for (const Case& k : cases) {
    Transform& t = c.object().transform();
    t.SetPosition({1, 2, 3});
    // A yaw of 90 degrees faces +x, so the walk shows in x alone.
    t.SetRotation(Quaternion::Euler(k.pitch, 90.0f, 0.0f));
    c.pc->active_joystick = true;
    Steps(1);
    Vector3 p = t.position();
    EXPECT_NEAR(p.x - 1.0f, k.expected, 1e-4f) << "pitch " << k.pitch;
    EXPECT_NEAR(p.y, 2.0f, 1e-4f) << "pitch " << k.pitch;
    EXPECT_NEAR(p.z, 3.0f, 1e-4f) << "pitch " << k.pitch;
    EXPECT_TRUE(c.legs->GetBool("movement"));
    c.pc->active_joystick = false;
    Steps(1);
  }
}

TEST_F(WalkingTest, NoWalkingUnsteeredOrDead) {
  Steps(1);
  Steps(5);
  EXPECT_EQ(c.object().transform().position(), Vector3(1, 2, 3));
  // The flag stays on while the creature dies, so it is the death that has to stop the walk.
  c.pc->active_joystick = true;
  c.health->TakeDamage(100.0f, {});
  Steps(5);
  EXPECT_EQ(c.object().transform().position(), Vector3(1, 2, 3));
}

TEST_F(WalkingTest, TurningToAHeadingAndByAnAngle) {
  Steps(1);
  Transform& t = c.object().transform();
  c.pc->targetForward = {-1, 0, 0};
  // One call turns the creature all the way to targetForward, with no frame run in between.
  c.pc->Movement();
  EXPECT_EQ(t.forward(), Vector3(-1, 0, 0));
  EXPECT_EQ(t.up(), Vector3::up());
  c.pc->AlignmentAngle(90.0f);  // clockwise seen from above: -x turns to +z
  EXPECT_EQ(t.forward(), Vector3(0, 0, 1));
}

// The level's main scene, empty, in an asset folder of the test's own.
class DeathReloadTest : public PlayerControllerTest {
 protected:
  void SetUp() override {
    PlayerControllerTest::SetUp();
    // The process id keeps test processes running at the same time out of each other's folder.
    root = std::filesystem::temp_directory_path() / ("nox_death_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "scenes");
    std::ofstream(root / "scenes" / "Level 1.json") << R"({"objects": []})";
    auto& db = AssetDatabase::Install(engine, root);
    engine.AddSystem(std::make_unique<SceneManager>(engine, db, BuildList({"Level 1"})));

    SceneObject& boot = Make("Boot");
    // Kept across scene loads, so the loader and its loading screen outlive the reload they start.
    engine.DontDestroyOnLoad(boot);
    loading = &Make("Loading", &boot.transform());
    // Starts hidden, because the tests read its appearance as the sign that the reload was asked
    // for.
    loading->SetActive(false);
    auto& loader = boot.AddComponent<ScenesLoader>();
    DesignValues::SetRef(loader, "loadingScreen", loading);
    DesignValues::SetRef(loader, "privacyWindow", &Make("Consent", &boot.transform()));
    loader.SetEnabled(false);  // its consent routine is not under test here
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  std::filesystem::path root;
  SceneObject* loading = nullptr;
};

TEST_F(DeathReloadTest, ExplosionAboveTheCreatureForFiveSecondsBloodPoolStaysReloadAfterThree) {
  DesignValues::SetAsset(*c.pc, "deathNoxExplosionEffect", OneObject("Explosion"));
  DesignValues::SetAsset(*c.pc, "deathBloodPoolEffect", OneObject("BloodPool"));
  c.object().transform().SetPosition({2, 1, -4});
  Frame(kQuarter);
  c.health->TakeDamage(100.0f, {});

  SceneObject* explosion = engine.FindObject("Explosion");
  SceneObject* pool = engine.FindObject("BloodPool");
  ASSERT_NE(explosion, nullptr);
  ASSERT_NE(pool, nullptr);
  // The explosion appears half a unit above the creature, 1 + 0.5 = 1.5, while the pool lies at
  // the creature's own position.
  EXPECT_EQ(explosion->transform().position(), Vector3(2, 1.5f, -4));
  EXPECT_EQ(pool->transform().position(), Vector3(2, 1, -4));
  Ref<SceneObject> explosionRef = explosion;

  Frames(11, kQuarter);  // 2.75 s after the death
  EXPECT_FALSE(loading->activeSelf());
  EXPECT_EQ(engine.activeScene().name(), engine.scenes().front()->name());
  Frame(kQuarter);  // 3 s: the reload is asked for
  EXPECT_TRUE(loading->activeSelf());
  EXPECT_TRUE(explosionRef);
  Frame(kQuarter);  // the new level has loaded
  EXPECT_EQ(engine.activeScene().name(), "Level 1");
  // Only 3.25 s have passed, so it is the change of level that removes the explosion, not its
  // five-second limit.
  EXPECT_FALSE(explosionRef);
  EXPECT_EQ(engine.FindObject("Creature"), nullptr);
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(DeathReloadTest, ALevelWithoutATierStillReloadsAfterADeath) {
  // With no tier there are no visuals to play the death on, yet the 3 s wait for the reload must
  // still start.
  DesignValues::SetRefs(*c.pc, "visualLevels", {});
  Frame(kQuarter);
  c.health->TakeDamage(100.0f, {});
  EXPECT_EQ(Errors(), 1u) << "the missing tier is reported once";
  Frames(12, kQuarter);
  EXPECT_TRUE(loading->activeSelf());
}

}  // namespace
}  // namespace nox::test
