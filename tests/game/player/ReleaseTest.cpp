/*
 * Plays out what happens to a possessed host when the creature lets go of it, through the Q key,
 * the host's death or the creature's own. A host is either absorbed, thinning away over a second
 * before it is removed, or, where the level keeps hosts, turned into a follower that takes over
 * its body, finder, weapon and remaining health. Tests capture a host through shared helpers,
 * release it, then run frames to see the outcome. Objects that may vanish are held by Ref, which
 * turns empty on destruction.
 */
#include <string>
#include <vector>

#include "support/Host.h"

namespace nox::test {
namespace {

class ReleaseTest : public PossessionTest {
 protected:
  // Runs the capture to its end, so the host is held when this returns; TryCapture alone leaves
  // the approach still to come.
  void Possess(Host& h) {
    c.pc->TryCapture(*h.enemy);
    FinishCapture();
    ASSERT_TRUE(c.pc->HasVictim());
  }
  void PressQ() {
    TapNextFrame(KeyCode::Q);
    Frame(kQuarter);
  }
  // Null stands for none as well as for several, so a non-null result proves that exactly one
  // follower exists.
  PlayerFollower* OnlyFollower() {
    auto all = engine.FindObjectsOfType<PlayerFollower>();
    return all.size() == 1 ? all.front() : nullptr;
  }
};

// Thickness is one minus the elapsed seconds, with a floor of 0.01: at 0.332 s a frame it goes
// 0.668, 0.336, then 0.004, raised to 0.01.
TEST_F(ReleaseTest, AnAbsorbedHostsBonesThinOverOneSecondThenTheHostIsRemoved) {
  // Per frame time, the bones' (1, s, s) at the end of each frame from the
  // release on; the host is removed in the step after the last of them.
  struct Case {
    float dt;
    std::vector<float> thin;
  } cases[] = {{0.25f, {0.75f, 0.5f, 0.25f}}, {0.332f, {0.668f, 0.336f, 0.01f}}};
  rig->skeleton.push_back(rig->skeleton.front());
  rig->skeleton.back().name = "Tail";  // named by the rig, missing from the body: skipped
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "frame time " << k.dt);
    Host h = MakeHost("Soldier" + std::to_string(n++), {0, 0, 0}, {.armed = true});
    Frame(kQuarter);
    Possess(h);
    Ref<SceneObject> host = &h.object();
    // PressQ would not do here, since it runs a quarter-second frame whatever the case's frame
    // time.
    TapNextFrame(KeyCode::Q);
    Frame(k.dt);
    EXPECT_FALSE(h.weapon->enabled()) << "an absorbed host's weapon falls silent";
    EXPECT_TRUE(h.finder->enabled());
    for (float s : k.thin) {
      ASSERT_TRUE(host);
      for (Transform* bone : h.bones) {
        EXPECT_FLOAT_EQ(bone->localScale().x, 1.0f);
        EXPECT_NEAR(bone->localScale().y, s, 1e-5f) << bone->sceneObject().name;
        EXPECT_NEAR(bone->localScale().z, s, 1e-5f) << bone->sceneObject().name;
      }
      Frame(k.dt);
    }
    EXPECT_FALSE(host);
    EXPECT_EQ(c.pc->absorbedCount(), n);
  }
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(ReleaseTest, WhileTheHostWithersTheCreatureIsFreeAndCapturesAgain) {
  Host first = MakeHost("First", {0, 0, 0});
  Host second = MakeHost("Second", {0, 0, 0});
  Frame(kQuarter);
  Possess(first);
  PressQ();
  EXPECT_TRUE(c.pc->canMove());
  c.pc->TryCapture(*first.enemy);
  EXPECT_FALSE(c.pc->HasVictim()) << "the withering host is not taken again";
  c.pc->TryCapture(*second.enemy);
  // The second host counts as the victim as soon as its capture begins, before any frame of the
  // approach.
  EXPECT_TRUE(c.pc->CurrentVictim() == second.enemy);
  Ref<SceneObject> withering = &first.object();
  Frames(4, kQuarter);
  EXPECT_FALSE(withering);
  // Removing the first host must not clear the victim taken in the meantime.
  EXPECT_TRUE(c.pc->CurrentVictim() == second.enemy);
}

TEST_F(ReleaseTest, AHostKilledWhilePossessedIsAbsorbedWithItsDetachedBodyEvenWhereHostsAreKept) {
  KeepHosts();
  Host h = MakeHost("Soldier", {0, 0, 0});
  // The enemy's own death reaction comes first and leaves its body behind in the world.
  h.health->OnDeath += [body = Ref<Transform>(&h.animator->transform())] { body->SetParent(nullptr, true); };
  Frame(kQuarter);
  Possess(h);
  Ref<SceneObject> host = &h.object();
  Ref<SceneObject> body = &h.animator->sceneObject();
  // The release happens within this call: the killed host is let go before any further frame runs.
  h.health->TakeDamage(1000.0f, {});
  EXPECT_FALSE(c.pc->HasVictim());
  Frames(5, kQuarter);
  EXPECT_FALSE(host);
  EXPECT_FALSE(body) << "the body the death reaction detached is removed too";
  EXPECT_EQ(OnlyFollower(), nullptr) << "a corpse never becomes a follower";
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(ReleaseTest, AReleasedHostBecomesAFollowerWithItsHealthAndItsArms) {
  KeepHosts();
  Host h = MakeHost("Soldier", {3, 0, 2}, {.armed = true});
  // A second weapon that no finder drives keeps the host's own health as its owner.
  Weapon_Base& spare = Make("Spare", h.bones[0]).AddComponent<Weapon_Base>();
  spare.owner = h.health;
  Host enemy = MakeHost("Enemy", {9, 0, 9});
  Frame(kQuarter);
  // Leaves 30 of 100, the amount the follower must still have at the end.
  h.health->TakeDamage(70.0f, {});
  Possess(h);
  Ref<EnemyController> controller = h.enemy;
  PressQ();

  PlayerFollower* f = OnlyFollower();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(h.object().transform().parent() == f->visualContainer.get());
  EXPECT_EQ(h.object().transform().localPosition(), Vector3::zero());
  EXPECT_TRUE(f->targetFinder == h.finder);
  EXPECT_TRUE(h.finder->enabled());
  EXPECT_TRUE(h.weapon->enabled());
  // Ownership moves from the host's health, which is about to go, to the follower's. A weapon left
  // with the old owner cannot shoot, as the spare shows below.
  EXPECT_TRUE(h.weapon->owner == f->healthController);
  EXPECT_TRUE(h.weapon->characterAnimator == f->animator);
  EXPECT_EQ(f->animator->runtimeAnimatorController().get(), soldier.get());
  // The finder no longer turns with the creature's aim; the weapon still does.
  ASSERT_EQ(aim->additionalAimRoots.size(), 1u);
  EXPECT_TRUE(aim->additionalAimRoots[0] == &h.weapon->transform());
  Vector3 offset = f->transform().position() - c.object().transform().position();
  EXPECT_LE(Vector3(offset.x, 0, offset.z).magnitude(), 1.0f);
  EXPECT_FLOAT_EQ(offset.y, 0.0f);

  // The follower's own start step comes later and must not fill the health up.
  Frames(2, kQuarter);
  HealthController& hc = *f->healthController;
  EXPECT_TRUE(hc.Alive);
  EXPECT_FLOAT_EQ(hc.MaxHealth, 100.0f);
  EXPECT_FLOAT_EQ(hc.Health, 30.0f);
  EXPECT_FALSE(controller) << "the host's enemy controller is gone";
  EXPECT_EQ(h.object().GetComponent<HealthController>(), nullptr);
  h.weapon->currentTarget = enemy.health;
  EXPECT_TRUE(h.weapon->CanShoot()) << "the weapon fires as the follower's";
  spare.currentTarget = enemy.health;
  EXPECT_FALSE(spare.CanShoot()) << "a weapon whose owner is gone stays quiet";
  EXPECT_EQ(c.pc->followersMade(), 1);
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(ReleaseTest, QDuringTheApproachMakesTheFollowerAtOnce) {
  KeepHosts();
  Host h = MakeHost("Soldier", {4, 0, 0}, {.armed = true});
  Frame(kQuarter);
  c.pc->TryCapture(*h.enemy);
  Frame(kQuarter);
  PressQ();
  PlayerFollower* f = OnlyFollower();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->targetFinder == h.finder);
  EXPECT_TRUE(h.finder->enabled());
  EXPECT_TRUE(c.pc->canMove());
  // Two more seconds give anything left over from the broken-off approach time to show up as an
  // error.
  Frames(8, kQuarter);
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(ReleaseTest, DyingWhilePossessingReleasesFirstWithoutJumpOrScaleThenPlaysTheDeath) {
  KeepHosts();
  Host h = MakeHost("Soldier", {0, 0, 0});
  Frame(kQuarter);
  Possess(h);
  // Cleared so that a jump_down seen later can come only from the release that the death causes.
  c.tiers[0]->noxAnimator->ResetTrigger("jump_down");
  c.health->TakeDamage(100.0f, {});
  EXPECT_FALSE(c.pc->HasVictim());
  EXPECT_NE(OnlyFollower(), nullptr);
  VisualLevelData& tier = *c.pc->CurrentVisual();
  EXPECT_FALSE(Trigger(tier.noxAnimator.get(), "jump_down"));
  EXPECT_TRUE(Trigger(tier.noxAnimator.get(), "death"));
  EXPECT_TRUE(Trigger(tier.creatureAnimator.get(), "death"));
  // Half a second would outlast the 0.2 s delay of a scale-up, so one started by the release would
  // show by now.
  Frames(2, kQuarter);
  EXPECT_FALSE(Trigger(tier.creatureScaleAnimator.get(), "scale_up"));
}

TEST_F(ReleaseTest, ALevelKeepingHostsWithoutAFollowerTemplateAbsorbsAndSaysSo) {
  // Only the flag is changed and no follower template is given, so the release falls back to
  // absorbing and logs one error.
  c.level->absorbVictim = false;
  Host h = MakeHost("Soldier", {0, 0, 0});
  Frame(kQuarter);
  Possess(h);
  Ref<SceneObject> host = &h.object();
  PressQ();
  EXPECT_TRUE(Trigger(c.hudModes, "free_mode"));
  Frames(4, kQuarter);
  EXPECT_FALSE(host);
  EXPECT_EQ(Errors(), 1u);
}

}  // namespace
}  // namespace nox::test
