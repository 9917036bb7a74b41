/*
 * Follows a creature taking over an enemy: who may be captured, what changes hands at once, the
 * approach that follows, and each way the possession ends. The tests call TryCapture directly and
 * step time in quarter seconds, so that every stage falls on a known frame; the last fixture
 * instead lets a trigger volume on a physics world make the offers. A release is requested by
 * scripting the Q key for the coming frame and then running it.
 */
#include <memory>

#include "engine/ai/AiWorld.h"
#include "engine/ai/NoiseSource.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/player/VictimFinder.h"
#include "support/Host.h"

namespace nox::test {
namespace {

class CaptureTest : public PossessionTest {
 protected:
  // The creature's level raised to `target` by capturing and releasing
  // hosts of the missing levels.
  void RaiseLevelTo(int target) {
    // The target may be at most twice the current level, because a host stronger than the creature
    // is refused and adds nothing. From level 2 to 3, one host of level 1 is enough.
    int n = 0;
    while (c.pc->Level() < target) {
      Host h = MakeHost("Step" + std::to_string(n++), {0, 0, 0}, {.level = target - c.pc->Level()});
      Frame(kQuarter);
      c.pc->TryCapture(*h.enemy);
      TapNextFrame(KeyCode::Q);
      Frame(kQuarter);
    }
  }
  // Without a victim this gives -99, far outside the 0 to 1 the coat fades through, so a lost host
  // cannot pass for a fade value. Set coatOf before calling it with a victim, since the material
  // is dereferenced.
  float Dissolve() const { return c.pc->HasVictim() ? hostCoat()->GetFloat("_Dissolve") : -99.0f; }
  Material* hostCoat() const { return coatOf ? coatOf->materials().back().get() : nullptr; }
  MeshRenderer* coatOf = nullptr;
};

// An enemy is taken when its level is no higher than the creature's, and its level is then added.
// One creature goes through all the rows, so their order matters: 1 + 1 = 2, raised to 3, 3 + 3 =
// 6, refused by 7, raised to 7, 7 + 7 = 14.
TEST_F(CaptureTest, LevelsDecideWhetherTheCreatureCaptures) {
  struct Case {
    int creature, enemy;
    bool captures;
    int after;
  } cases[] = {{1, 2, false, 1}, {1, 1, true, 2}, {3, 3, true, 6}, {6, 7, false, 6}, {7, 7, true, 14}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "creature " << k.creature << ", enemy " << k.enemy);
    // A creature that holds a victim refuses another, so the previous row's host has to be let go
    // first.
    if (c.pc->HasVictim()) {
      TapNextFrame(KeyCode::Q);
      Frame(kQuarter);
    }
    RaiseLevelTo(k.creature);
    ASSERT_EQ(c.pc->Level(), k.creature);
    Host h = MakeHost("Enemy", {2, 0, 0}, {.level = k.enemy});
    Frame(kQuarter);
    c.pc->TryCapture(*h.enemy);
    EXPECT_EQ(c.pc->HasVictim(), k.captures);
    EXPECT_EQ(c.pc->Level(), k.after);
  }
  // The level never falls: a release keeps what the host added.
  TapNextFrame(KeyCode::Q);
  Frame(kQuarter);
  EXPECT_EQ(c.pc->Level(), 14);
  EXPECT_EQ(c.label->text(), "14 Lv");
}

TEST_F(CaptureTest, NoCaptureOfASecondEnemyOfACorpseOrByADeadCreature) {
  Host first = MakeHost("First", {1, 0, 0});
  Host second = MakeHost("Second", {2, 0, 0});
  Host corpse = MakeHost("Corpse", {3, 0, 0});
  Frame(kQuarter);
  corpse.health->TakeDamage(1000.0f, {});
  c.pc->TryCapture(*corpse.enemy);
  EXPECT_FALSE(c.pc->HasVictim()) << "a dead enemy is never possessed";
  c.pc->TryCapture(*first.enemy);
  c.pc->TryCapture(*second.enemy);
  EXPECT_TRUE(c.pc->CurrentVictim() == first.enemy);
  EXPECT_TRUE(second.enemy->enabled());
  // 1 + 1 from the first host alone; had the second been taken too, this would be 3.
  EXPECT_EQ(c.pc->Level(), 2);

  // The first host is released before the creature dies, so the refusal below can only come from
  // the death and not from a victim still held.
  TapNextFrame(KeyCode::Q);
  Frame(kQuarter);
  c.health->TakeDamage(100.0f, {});
  c.pc->TryCapture(*second.enemy);
  EXPECT_FALSE(c.pc->HasVictim());
}

TEST_F(CaptureTest, CaptureTakesTheHostOverAndPossessionFollowsAfterTheApproach) {
  // The multiplier of 2 stretches the creature's 5 s clock to the 10 s expected below.
  Host h = MakeHost("Soldier", {4, 0, 0}, {.lifeTimeMultiplier = 2.0f, .ai = true, .armed = true});
  coatOf = h.renderer;
  SceneObject& markObject = Make("SoldierMark", &h.object().transform());
  h.enemy->levelMark = &markObject.AddComponent<UI_Label>();
  h.enemy->levelMark->tmp = &markObject.AddComponent<Label>();
  SceneObject& shown = Make("ShownOnCapture");
  shown.SetActive(false);
  auto& victim = h.object().AddComponent<Victim>();
  DesignValues::SetRefs(victim, "enableOnCapture", {&shown});
  auto& aura = Make("Aura").AddComponent<ParticleSystem>();
  // Stopped and cleared first, so that finding it playing later proves that the possession started
  // it.
  aura.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  DesignValues::SetRefs(*c.pc, "darkEffects", {&aura});
  // These are taken before the capture because it destroys the components; each Ref then turns
  // false, which is how their removal is checked.
  Ref<NavMeshAgent> hostAgent = h.object().GetComponent<NavMeshAgent>();
  Ref<AiMovement> movement = h.object().GetComponent<AiMovement>();
  Ref<AiAnimation> aiAnimation = h.object().GetComponent<AiAnimation>();
  Ref<AiVision> vision = h.object().GetComponent<AiVision>();
  // An empty listener gives the capture something to clear; without it the later count of zero
  // would prove nothing.
  h.object().GetComponent<AiVision>()->alertCallbacks.AddListener([] {});
  Frame(kQuarter);

  c.pc->TryCapture(*h.enemy);
  // At once: the host's team, clock, level, HUD and arms change hands.
  EXPECT_EQ(h.health->Team, 0);
  EXPECT_FLOAT_EQ(c.pc->lifeTimer(), 10.0f);
  EXPECT_FLOAT_EQ(c.pc->RemainTimePercent(), 1.0f);
  EXPECT_EQ(c.pc->Level(), 2);
  EXPECT_TRUE(Trigger(c.hudModes, "victim_mode"));
  EXPECT_TRUE(shown.activeSelf());
  EXPECT_FALSE(markObject.activeSelf());
  // Enemy, finder and weapon are all switched off for the approach; the finder and the weapon come
  // back on once the creature possesses the host.
  EXPECT_FALSE(h.enemy->enabled());
  EXPECT_FALSE(h.finder->enabled());
  EXPECT_FALSE(h.weapon->enabled());
  EXPECT_TRUE(h.weapon->characterAnimator == c.arms);
  ASSERT_EQ(aim->additionalAimRoots.size(), 2u);
  EXPECT_TRUE(aim->additionalAimRoots[0] == &h.weapon->transform());
  EXPECT_TRUE(aim->additionalAimRoots[1] == &h.finder->transform());
  EXPECT_EQ(vision->alertCallbacks.size(), 0u);
  EXPECT_FALSE(vision->enabled());
  EXPECT_TRUE(movement->isPaused());
  EXPECT_FALSE(c.pc->canMove());
  EXPECT_FLOAT_EQ(Dissolve(), 1.0f);
  EXPECT_TRUE(Trigger(c.tiers[0]->creatureScaleAnimator.get(), "scale_down"));

  // The enemy package's parts and the host's agent are gone at the frame's end;
  // the approach glides the creature on while the coat fades in and the clock stands.
  Frame(kQuarter);
  EXPECT_FALSE(hostAgent);
  EXPECT_FALSE(movement);
  EXPECT_FALSE(aiAnimation);
  EXPECT_FALSE(vision);
  // The coat's value is one minus the progress and the position is 4 times the progress: 0.5 gives
  // x = 2, 0.75 gives x = 3 and 1 gives x = 4.
  EXPECT_FLOAT_EQ(Dissolve(), 0.5f);
  EXPECT_NEAR(c.object().transform().position().x, 2.0f, 1e-5f);
  Frame(kQuarter);
  EXPECT_FLOAT_EQ(Dissolve(), 0.25f);
  EXPECT_NEAR(c.object().transform().position().x, 3.0f, 1e-5f);
  Frame(kQuarter);
  EXPECT_FLOAT_EQ(Dissolve(), 0.0f);
  EXPECT_NEAR(c.object().transform().position().x, 4.0f, 1e-5f);
  // The next frame's end sees the whole second counted: the host sits on
  // the creature and copies its skeletons.
  Frame(kQuarter);
  // Still full: neither the approach nor the landing uses up the host's time.
  EXPECT_FLOAT_EQ(c.pc->lifeTimer(), 10.0f);
  EXPECT_TRUE(h.object().transform().parent() == &c.object().transform());
  EXPECT_EQ(h.object().transform().localPosition(), Vector3::zero());
  EXPECT_FALSE(h.animator->enabled());
  EXPECT_EQ(c.arms->runtimeAnimatorController().get(), soldier.get());
  EXPECT_TRUE(Trigger(c.tiers[0]->noxAnimator.get(), "jump_up"));
  EXPECT_FALSE(c.pc->canMove());
  EXPECT_FALSE(aura.isPlaying());

  Frame(kQuarter);  // 0.2 s later: possessing
  EXPECT_TRUE(c.pc->canMove());
  EXPECT_TRUE(aura.isPlaying());
  EXPECT_TRUE(c.noxOnly->activeSelf());
  EXPECT_TRUE(h.finder->enabled());
  EXPECT_TRUE(h.weapon->enabled());
  Frame(kQuarter);
  // Only the frame after possession began is counted: 10 - 0.25 = 9.75, or 0.975 of the full
  // clock.
  EXPECT_FLOAT_EQ(c.pc->lifeTimer(), 9.75f);
  EXPECT_FLOAT_EQ(c.pc->RemainTimePercent(), 0.975f);
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(CaptureTest, TheClockRunningOutReleasesAndRefillsToTheTimeInAir) {
  Host h = MakeHost("Soldier", {0, 0, 0});
  auto& aura = Make("Aura").AddComponent<ParticleSystem>();
  DesignValues::SetRefs(*c.pc, "darkEffects", {&aura});
  Frame(kQuarter);
  c.pc->TryCapture(*h.enemy);
  FinishCapture();
  ASSERT_TRUE(c.pc->HasVictim());
  // The clock ran for two frames inside FinishCapture; the other 4.5 s
  // count down, then the first frame that begins below zero releases.
  int frames = 0;
  // The cap of 40 frames ends the loop even if the release never comes.
  while (c.pc->HasVictim() && frames < 40) {
    Frame(kQuarter);
    ++frames;
  }
  // Eighteen frames of 0.25 s use up the remaining 4.5 s, and the nineteenth releases.
  EXPECT_EQ(frames, 19);
  EXPECT_TRUE(c.pc->isAlive());
  EXPECT_EQ(c.pc->Level(), 2);
  EXPECT_FLOAT_EQ(c.pc->lifeTimer(), 5.0f);
  EXPECT_TRUE(Trigger(c.hudModes, "free_mode"));
  EXPECT_FALSE(c.noxOnly->activeSelf());
  EXPECT_FALSE(aura.isPlaying()) << "a looping dark effect vanishes at once";
}

TEST_F(CaptureTest, AHostKilledWhilePossessedIsReleasedInTheSameCall) {
  Host h = MakeHost("Soldier", {0, 0, 0});
  Frame(kQuarter);
  c.pc->TryCapture(*h.enemy);
  FinishCapture();
  h.health->TakeDamage(1000.0f, {});
  // No frame is run after the damage, so the release must happen inside TakeDamage itself.
  EXPECT_FALSE(c.pc->HasVictim());
  EXPECT_FLOAT_EQ(c.pc->lifeTimer(), 5.0f);
  EXPECT_TRUE(c.pc->canMove());
}

TEST_F(CaptureTest, QDuringTheApproachStopsItAndReleasesAtOnce) {
  Host h = MakeHost("Soldier", {4, 0, 0});
  Frame(kQuarter);
  c.pc->TryCapture(*h.enemy);
  Frame(kQuarter);
  // Read before the frame that handles Q, so the comparison below also requires that this frame no
  // longer glides the creature on.
  Vector3 stoppedAt = c.object().transform().position();
  TapNextFrame(KeyCode::Q);
  Frame(kQuarter);
  EXPECT_FALSE(c.pc->HasVictim());
  EXPECT_TRUE(c.pc->canMove());
  EXPECT_FALSE(h.object().transform().parent() == &c.object().transform());
  Frames(4, kQuarter);  // the absorbed host is gone by now
  EXPECT_EQ(c.object().transform().position(), stoppedAt) << "the approach no longer moves the creature";
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(CaptureTest, AHostThatVanishesDuringTheApproachEndsTheCapture) {
  Host h = MakeHost("Soldier", {4, 0, 0});
  Frame(kQuarter);
  c.pc->TryCapture(*h.enemy);
  // No key is pressed here: the capture has to notice by itself that its host is gone, and must
  // hand back movement, the 5 s clock and the free HUD mode.
  engine.Destroy(h.object());
  Frames(2, kQuarter);
  EXPECT_FALSE(c.pc->HasVictim());
  EXPECT_TRUE(c.pc->canMove());
  EXPECT_FLOAT_EQ(c.pc->lifeTimer(), 5.0f);
  EXPECT_TRUE(Trigger(c.hudModes, "free_mode"));
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(CaptureTest, AFormerHostDyingLaterDoesNotReleaseTheNextOne) {
  Host first = MakeHost("First", {0, 0, 0});
  Host second = MakeHost("Second", {0, 0, 0});
  Frame(kQuarter);
  c.pc->TryCapture(*first.enemy);
  FinishCapture();
  TapNextFrame(KeyCode::Q);
  Frame(kQuarter);  // the first host withers
  c.pc->TryCapture(*second.enemy);
  // A possessed host's death releases it at once, so that link must be cut when the host is let
  // go; otherwise this damage would free the second host.
  first.health->TakeDamage(1000.0f, {});
  EXPECT_TRUE(c.pc->CurrentVictim() == second.enemy);
}

class BossCaptureTest : public CaptureTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the lines below use the creature and its level.
    CaptureTest::SetUp();
    camera = &Make("BossCamera");
    camera->SetActive(false);
    c.level->bossCamera = camera;
    noise = &c.object().AddComponent<NoiseSource>();
    noise->alertRange = 10.0f;
    DesignValues::SetRef(*c.pc, "noiseSource", noise);
  }
  // An enemy with sight that stands where it is put, since patrolling on start is off; its
  // distance from the noise therefore stays as the test chose it.
  AiVision& Watcher(const std::string& name, Vector3 at) {
    SceneObject& o = Make(name);
    o.transform().SetPosition(at);
    o.AddComponent<NavMeshAgent>();
    o.AddComponent<AiMovement>().patrolOnStart = false;
    return o.AddComponent<AiVision>();
  }
  SceneObject* camera = nullptr;
  NoiseSource* noise = nullptr;
};

TEST_F(BossCaptureTest, ABossSwitchesTheCameraOnAndAlertsWithinFiveTimesTheRangeASecondLater) {
  AiWorld::Of(engine);
  Host boss = MakeHost("Boss", {0, 0, 0}, {.boss = true});
  // The boss raises the range from 10 to 5 * 10 = 50, so 45 lies inside and 55 outside, while both
  // are beyond the original range.
  AiVision& near = Watcher("Near", {0, 0, 45});
  AiVision& far = Watcher("Far", {0, 0, 55});
  Frame(kQuarter);
  c.pc->TryCapture(*boss.enemy);
  EXPECT_TRUE(camera->activeSelf());
  EXPECT_FLOAT_EQ(noise->alertRange, 50.0f);
  // After 0.75 s nothing has been heard yet; the alert is delayed and not part of the capture
  // call.
  Frames(3, kQuarter);
  EXPECT_EQ(near.state(), AiState::Patrol);
  Frame(kQuarter);  // 1 s after the capture
  EXPECT_EQ(near.state(), AiState::Alert);
  EXPECT_EQ(far.state(), AiState::Patrol);

  TapNextFrame(KeyCode::Q);
  Frame(kQuarter);
  EXPECT_FALSE(camera->activeSelf());
  // The release turns the camera off but does not undo the wider range.
  EXPECT_FLOAT_EQ(noise->alertRange, 50.0f);
}

// The capture volume on a physics world: an enemy that stays inside is
// offered again at every step.
class VictimFinderTest : public CaptureTest {
 protected:
  void SetUp() override {
    // The physics world is in place before the base set-up makes any objects, and without gravity
    // nothing is pulled out of the volume.
    engine.AddSystem(std::make_unique<PhysicsWorld>(engine)).SetGravity(Vector3::zero());
    CaptureTest::SetUp();
    SceneObject& volume = Make("CaptureVolume", &c.object().transform());
    auto& sphere = volume.AddComponent<SphereCollider>();
    sphere.SetRadius(1.0f);
    sphere.SetIsTrigger(true);
    DesignValues::SetRef(volume.AddComponent<VictimFinder>(), "playerController", c.pc);
  }
};

// The level 2 enemy is refused by the level 1 creature but stays in the volume. Capturing the weak
// one makes the creature 1 + 1 = 2, so after the release the strong one is accepted without having
// to leave and enter again.
TEST_F(VictimFinderTest, AnEnemyStayingInTheVolumeIsCapturedOnceTheLevelAllows) {
  Host strong = MakeHost("Strong", {0.5f, 0, 0}, {.level = 2});
  strong.object().AddComponent<SphereCollider>().SetRadius(0.5f);
  Frames(5, 0.02f);
  EXPECT_FALSE(c.pc->HasVictim());
  Host weak = MakeHost("Weak", {-0.5f, 0, 0});
  weak.object().AddComponent<SphereCollider>().SetRadius(0.5f);
  Frames(2, 0.02f);
  ASSERT_TRUE(c.pc->CurrentVictim() == weak.enemy);
  TapNextFrame(KeyCode::Q);
  Frames(3, 0.02f);
  EXPECT_TRUE(c.pc->CurrentVictim() == strong.enemy);
}

}  // namespace
}  // namespace nox::test
