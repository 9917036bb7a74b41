/*
 * Checks how an enemy's controller turns hits, death, movement and capture into animator flags,
 * blood and physics settings. The fixture builds the enemy, a test changes its references or
 * design values, and the first Frame() then starts the controller, so values it reads at the start
 * must be set before that. Damage goes in through the health component, and the tests read the
 * outcome from the animator and the scene. Many of them end by checking that no errors were
 * logged, because missing parts must be tolerated.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "engine/render/Material.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/render/MeshRenderer.h"

namespace nox::test {
namespace {

// A negative level in the table means the design value is left alone, so the second case shows the
// default, "1 Lv". The value is set before the first frame because the text has to be right once
// that frame is over.
TEST_F(EnemyTest, LevelMarkShowsTheLevelFromTheFirstFrame) {
  struct Case {
    int level;
    const char* text;
  };
  for (Case c : {Case{7, "7 Lv"}, Case{-1, "1 Lv"}}) {
    Enemy e = MakeEnemy();
    if (c.level > 0) DesignValues::Set(*e.ec, "level", c.level);
    Frame();
    EXPECT_EQ(e.mark->text(), c.text);
  }
}

TEST_F(EnemyTest, WithoutALevelMarkOrBloodItStillStartsAndReacts) {
  Enemy e = MakeEnemy();
  e.ec->levelMark = nullptr;
  Frame();
  EXPECT_EQ(Errors(), 0u);
  e.hc->TakeDamage(1, e.head->position());
  EXPECT_TRUE(e.animator->GetBool("damage"));
  // Seven is the transform count of a scene holding one fixture enemy; a spawned blood object
  // would raise it. An object added to the fixture changes this number as well.
  EXPECT_EQ(engine.FindObjectsOfType<Transform>().size(), 7u) << "no blood without a template";
}

TEST_F(EnemyTest, AnAnimatorLeftEmptyIsTheOneOnTheEnemysOwnObject) {
  Enemy e = MakeEnemy();
  // The reference is cleared before the first frame, which is when the controller looks for a
  // replacement. The fixture's own animator still exists elsewhere on the enemy, so the last check
  // shows that it is not the one picked.
  e.ec->animator = nullptr;
  auto& own = e.object().AddComponent<Animator>();
  own.SetRuntimeAnimatorController(EnemyAnimations());
  Frame();
  EXPECT_EQ(e.ec->animator.get(), &own);
  e.hc->TakeDamage(1, {});
  EXPECT_TRUE(own.GetBool("damage"));
  EXPECT_FALSE(e.animator->GetBool("damage"));
}

TEST_F(EnemyTest, AHitPlaysDamageAndBleedsOnTheNearestBoneForThreeSeconds) {
  Enemy e = MakeEnemy({2, 0, 3});
  DesignValues::SetAsset(*e.ec, "bloodTemplate", OneObjectTemplate("Blood"));
  Frame();
  e.hc->TakeDamage(4, e.hand->position() + Vector3(0.1f, 0, 0));
  EXPECT_TRUE(e.animator->GetBool("damage"));
  EXPECT_FALSE(e.animator->GetBool("death"));
  ASSERT_EQ(Count("Blood"), 1);
  SceneObject* blood = engine.FindObject("Blood");
  // The Ref turns false once the object is destroyed, while the plain pointer must not be used
  // after that point.
  Ref<SceneObject> copy = blood;
  EXPECT_EQ(blood->transform().parent(), e.hand);
  // The hit lands 0.1 beside the hand, but the blood sits on the bone itself and not at the hit
  // point. As the hand's child it moves along with it.
  EXPECT_LT(Vector3::Distance(blood->transform().position(), e.hand->position()), 1e-5f);
  Frames(29, 0.1f);  // 2.9 s
  EXPECT_TRUE(copy);
  // Two more steps bring the time to 3.1 s. The test steps over 3.0 s because thirty additions of
  // 0.1 need not sum to exactly 3 in floating point.
  Frames(2, 0.1f);
  EXPECT_FALSE(copy);
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(EnemyTest, AKillingHitPlaysDamageThenDeathAndLeavesTheBodyWhereItStood) {
  Enemy e = MakeEnemy({2, 0, 3}, 5.0f);
  // A turned enemy away from the origin: if the body lost its world pose when it is detached, the
  // position and rotation checks below would notice.
  e.object().transform().SetRotation(Quaternion::Euler(0, 90, 0));
  Frame();
  bool damageDuringHit = false;
  bool aliveDuringHit = false;
  // This listener runs in the middle of the hit. It must find "damage" already set and the enemy
  // still alive, which proves the order: damage reaction first, death after it. Checking after
  // TakeDamage() could not show this, since by then death has cleared the flag.
  e.hc->OnDamage += [&](float, Vector3) {
    damageDuringHit = e.animator->GetBool("damage");
    aliveDuringHit = e.hc->Alive;
  };
  const Vector3 where = e.bodyRoot().position();
  const Quaternion facing = e.bodyRoot().rotation();
  e.hc->TakeDamage(50, {});
  EXPECT_TRUE(aliveDuringHit);
  EXPECT_TRUE(damageDuringHit);
  EXPECT_FALSE(e.animator->GetBool("damage")) << "the death clears the killing hit's damage";
  EXPECT_TRUE(e.animator->GetBool("death"));
  EXPECT_TRUE(e.animator->applyRootMotion);
  // The body is detached from the enemy, so it can outlast the enemy's object. World position and
  // rotation must come through the change of parent unaltered.
  EXPECT_EQ(e.bodyRoot().parent(), nullptr);
  EXPECT_LT(Vector3::Distance(e.bodyRoot().position(), where), 1e-5f);
  EXPECT_LT(Quaternion::Angle(e.bodyRoot().rotation(), facing), 0.01f);
  Frame();
  EXPECT_TRUE(e.animator) << "the body stays in the scene";
}

TEST_F(EnemyTest, HitsAfterCaptureStillReactAndAReleasedControllerNoLongerDoes) {
  Enemy e = MakeEnemy({}, 10.0f);
  Frame();
  // Disabling stops the per-frame work, but hits arrive through the health's events and must still
  // get a reaction.
  e.ec->SetEnabled(false);  // as a capture does
  e.hc->TakeDamage(1, {});
  EXPECT_TRUE(e.animator->GetBool("damage"));

  // Cleared by hand, so that a set flag after the next hit could only come from that hit.
  e.animator->ResetTrigger("damage");
  // The frame after Destroy() completes the removal. The enemy has 9 of 10 health left, so the hit
  // of 20 would set both "damage" and "death" if the removed controller were still listening.
  engine.Destroy(*e.ec);  // as a release does, leaving the health behind for a moment
  Frame();
  e.hc->TakeDamage(20, {});
  EXPECT_FALSE(e.animator->GetBool("damage"));
  EXPECT_FALSE(e.animator->GetBool("death"));
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(EnemyTest, NearestBone) {
  struct Case {
    const char* what;
    Vector3 offset;  // from the enemy's origin
    const char* bone;  // nullptr: none
  };
  // A tie goes to the bone listed earlier in the skeleton, and a bone must be less than 100 units
  // away: 99 finds the head, exactly 100 finds nothing. 1.75 and 101.75 are both exact in floating
  // point, so the last distance really is 100 and the limit is tested at equality.
  const Case cases[] = {
      {"at the head", {0, 1.8f, 0}, "Head"},
      {"near the hand", {0.6f, 1.0f, 0.1f}, "RightHand"},
      {"halfway between hips and chest: the earlier in the skeleton", {0, 1.25f, 0}, "Hips"},
      {"99 units above the head", {0, 1.75f + 99.0f, 0}, "Head"},
      {"exactly 100 units above the head, farther from the rest", {0, 1.75f + 100.0f, 0}, nullptr},
      {"far away", {500, 0, 0}, nullptr},
  };
  // The enemy stands off the origin, so mixing up local and world positions would give wrong
  // bones. One enemy serves all the cases because the search changes nothing.
  Enemy e = MakeEnemy({3, 0, -2});
  Frame();
  for (const Case& c : cases) {
    Ref<Transform> got = e.ec->NearestBone(e.object().transform().position() + c.offset);
    if (!c.bone) {
      EXPECT_FALSE(got) << c.what;
      continue;
    }
    ASSERT_TRUE(got) << c.what;
    EXPECT_EQ(got->sceneObject().name, c.bone) << c.what;
  }
}

TEST_F(EnemyTest, NearestBoneTakesTheFirstOfTwoNamesakesAndSkipsInactiveBones) {
  Enemy e = MakeEnemy();
  // A second "Head" later in the hierarchy, right where the hit lands.
  Transform& late = Bone(*e.hand, "Head", {0, 0, 0});
  Frame();
  // The late head and the hand share one position, so they are equally near. The skeleton's name
  // "Head" stands for the first active match in the hierarchy, which is far above, and that leaves
  // the hand as the nearest.
  EXPECT_EQ(e.ec->NearestBone(e.hand->position() + Vector3(0, 0.05f, 0)).get(), e.hand);
  EXPECT_NE(e.ec->NearestBone(late.position()).get(), &late);

  // Switched off, the first head no longer counts and the later one does.
  e.head->sceneObject().SetActive(false);
  // No frame runs after the switch, so the search must look at the active state when it is called.
  // With the first head off, its own position gives the chest.
  EXPECT_EQ(e.ec->NearestBone(late.position()).get(), &late);
  EXPECT_EQ(e.ec->NearestBone(e.head->position()).get(), e.chest);
}

TEST_F(EnemyTest, ARigThatNamesNothingOrNoRigPlacesNoBlood) {
  struct Case {
    const char* what;
    std::shared_ptr<Rig> rig;
  };
  const Case cases[] = {
      {"no rig", nullptr},
      {"an empty skeleton", EnemyRig({})},
      {"names that match no transform", EnemyRig({"Tail", "Wing"})},
  };
  // Enemies from earlier passes stay in the scene, so the blood count covers them all and must
  // remain zero. The template is set in each case, so it is the missing bone alone that prevents
  // the blood, while the damage reaction goes ahead.
  for (const Case& c : cases) {
    Enemy e = MakeEnemy();
    e.animator->SetAvatar(c.rig);
    DesignValues::SetAsset(*e.ec, "bloodTemplate", OneObjectTemplate("Blood"));
    Frame();
    EXPECT_FALSE(e.ec->NearestBone(e.head->position())) << c.what;
    e.hc->TakeDamage(1, e.head->position());
    EXPECT_TRUE(e.animator->GetBool("damage")) << c.what;
    EXPECT_EQ(Count("Blood"), 0) << c.what;
  }
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(EnemyTest, AddNoxMaterialAppendsToEveryBodyRendererEachTime) {
  Enemy e = MakeEnemy();
  auto a = std::make_shared<Material>();
  auto b = std::make_shared<Material>();
  auto nox = std::make_shared<Material>();
  auto& first = Make("Skin", &e.bodyRoot()).AddComponent<MeshRenderer>();
  auto& second = Make("Cloth", &e.bodyRoot()).AddComponent<MeshRenderer>();
  first.SetMaterials({a, b});
  second.SetMaterials({b});
  DesignValues::SetRefs(*e.ec, "bodyRenderers", {&first, &second});
  e.ec->AddNoxMaterial(nox);
  // The second call appends the same material again, with no check for duplicates: the first
  // renderer goes from 2 to 4 and the second from 1 to 3. The original materials keep their slots
  // at the front.
  e.ec->AddNoxMaterial(nox);
  ASSERT_EQ(first.materials().size(), 4u);
  EXPECT_EQ(first.materials()[0].get(), a.get());
  EXPECT_EQ(first.materials()[1].get(), b.get());
  EXPECT_EQ(first.materials()[2].get(), nox.get());
  EXPECT_EQ(first.materials()[3].get(), nox.get());
  EXPECT_EQ(second.materials().size(), 3u);

  // The controller's list still refers to the destroyed renderer. The next call must pass over it
  // and go on to the second one, which grows from 3 to 4.
  engine.Destroy(first.sceneObject());
  Frame();
  e.ec->AddNoxMaterial(nox);
  EXPECT_EQ(second.materials().size(), 4u) << "a renderer removed since is skipped";
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(EnemyTest, MovementFollowsTheAgentsSpeedUntilCapture) {
  NavMeshGeometry ground;
  // The ground is built before the agent is added, so there is a mesh for it to stand on and to
  // plan its path across.
  ground.AddGround({0, 0, 0}, {20, 20});
  ASSERT_TRUE(NavigationSystem::Of(engine).Build(ground).ok());
  Enemy e = MakeEnemy({-5, 0, 0});
  auto& agent = e.object().AddComponent<NavMeshAgent>();
  Frames(3);
  EXPECT_FALSE(e.animator->GetBool("movement")) << "standing still";

  agent.SetVelocity({0.5f, 0, 0});
  Frame();
  EXPECT_TRUE(e.animator->GetBool("movement")) << "in the frame the agent moves";

  agent.SetDestination({5, 0, 0});
  Frames(30);
  EXPECT_TRUE(e.animator->GetBool("movement"));
  // Both have to be cleared: with the path left in place, the agent would pick up speed again
  // towards its destination.
  agent.SetVelocity({});
  agent.ResetPath();
  Frame();
  EXPECT_FALSE(e.animator->GetBool("movement"));

  e.ec->SetEnabled(false);
  // The agent moves, but a disabled controller does not update the flag, so it keeps the false
  // from the frame before.
  agent.SetVelocity({1, 0, 0});
  Frame();
  EXPECT_FALSE(e.animator->GetBool("movement")) << "a captured enemy's flag is left alone";
}

// The flag's place is remembered per controller: a swapped controller with
// the flag elsewhere, or without it, must neither keep writing the old place
// nor stop warning about the missing name.
TEST_F(EnemyTest, MovementFollowsAControllerSwap) {
  NavMeshGeometry ground;
  ground.AddGround({0, 0, 0}, {20, 20});
  ASSERT_TRUE(NavigationSystem::Of(engine).Build(ground).ok());
  Enemy e = MakeEnemy({-5, 0, 0});
  auto& agent = e.object().AddComponent<NavMeshAgent>();
  agent.SetVelocity({0.5f, 0, 0});
  Frame();
  ASSERT_TRUE(e.animator->GetBool("movement"));

  struct Case {
    const char* what;
    std::vector<const char*> parameters;
  };
  // The flag's index goes 0, 3, none, 0. A controller that kept the old index would write to
  // "shot" in the second case and past the two parameters in the third, and the last case shows
  // that the flag is found again after being absent.
  const Case cases[] = {
      {"the flag first", {"movement", "damage", "death"}},
      {"the flag after others", {"shot", "speed", "death", "movement"}},
      {"no flag", {"damage", "death"}},
      {"the flag again, one place", {"movement"}},
  };
  using T = AnimatorParameterType;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto controller = std::make_shared<AnimatorController>();
    bool hasFlag = false;
    for (const char* name : c.parameters) {
      controller->parameters.push_back({name, std::string(name) == "movement" ? T::Bool : T::Trigger, 0.0f});
      hasFlag = hasFlag || std::string(name) == "movement";
    }
    controller->states.push_back({"Idle", {}, 1.0f});
    // Counted anew in each case, before the swap, so the difference afterwards belongs to this
    // controller alone.
    const size_t warnings = engine.log().Count(LogLevel::Warning);
    e.animator->SetRuntimeAnimatorController(controller);
    Frames(3);
    EXPECT_EQ(e.animator->GetBool("movement"), hasFlag);
    for (const char* name : c.parameters) {
      if (std::string(name) == "movement") continue;
      EXPECT_FALSE(e.animator->GetBool(name)) << name << " is left alone";
    }
    // The missing name is reported once (by the frame's set, not by each frame).
    EXPECT_EQ(engine.log().Count(LogLevel::Warning), warnings + (hasFlag ? 0u : 1u));
    // Stopping must clear the flag in its new place too. The velocity is then set again so that
    // the next case begins with a moving agent.
    agent.SetVelocity({});
    Frame();
    EXPECT_FALSE(e.animator->GetBool("movement"));
    agent.SetVelocity({0.5f, 0, 0});
  }
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(EnemyTest, PhysicsOffAndOn) {
  Enemy e = MakeEnemy();
  Frame();
  // Off makes the body kinematic and the collider a trigger, so the enemy stops being pushed and
  // stops blocking others; on reverses both.
  e.ec->OffPhysics();
  EXPECT_TRUE(e.body->isKinematic());
  EXPECT_TRUE(e.collider->isTrigger());
  e.ec->OnPhysics();
  EXPECT_FALSE(e.body->isKinematic());
  EXPECT_FALSE(e.collider->isTrigger());

  // A capture destroys the body before it switches physics off.
  engine.Destroy(*e.body);
  // The destroyed body is gone after this frame. Switching physics off must then still reach the
  // collider, and with the collider cleared as well it must do nothing and log no error.
  Frame();
  e.ec->OffPhysics();
  EXPECT_TRUE(e.collider->isTrigger());
  e.ec->collider = nullptr;
  e.ec->OffPhysics();
  EXPECT_EQ(Errors(), 0u);
}

}  // namespace
}  // namespace nox::test
