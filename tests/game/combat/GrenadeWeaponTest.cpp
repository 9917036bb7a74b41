/*
 * Checks when a grenade launcher throws, what each throw sets up, and how it behaves with broken
 * or extreme settings. The fixture builds a soldier with a launcher and a shoot point, and a
 * target at that same point, so grenades stay where they appear and can be counted. A test starts
 * the throwing by giving the launcher a target, then compares the count after stretches of time on
 * either side of the cooldown. ResetCooldown and enabling throw inside the call, so their effects
 * can be read without running a frame.
 */
#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/Grenade.h"
#include "game/combat/GrenadeWeapon.h"
#include "support/ArenaTest.h"

namespace nox::test {
namespace {

// A launcher whose target stands at its shoot point: every grenade is thrown
// with no velocity and no timed explosion, so the grenades alive count the throws.
class GrenadeWeaponTest : public ArenaTest {
 protected:
  // The target is placed at the shoot point's world position, so that position has to be set
  // first. currentTarget is left empty, which lets each test decide when throwing can begin.
  GrenadeWeaponTest() {
    physics.SetGravity(Vector3::zero());
    grenade = TemplateOf("templates/Grenade.json", R"({"objects": [{"id": 1, "name": "Grenade", "components": [
      {"type": "Rigidbody", "id": 2, "fields": {"isKinematic": true}},
      {"type": "Grenade", "fields": {"physicsBody": 2}}]}]})");
    SceneObject& body = At("Soldier", {0, 0, 0});
    owner = &body.AddComponent<HealthController>();
    owner->MaxHealth = 5;
    owner->Team = 1;
    SceneObject& point = Make("ShootPoint", &body.transform());
    point.transform().SetLocalPosition({0, 1.5f, 0.5f});
    launcher = &body.AddComponent<GrenadeWeapon>();
    launcher->owner = owner;
    DesignValues::SetAsset(*launcher, "grenadeTemplate", grenade);
    DesignValues::SetRef(*launcher, "shootPoint", &point.transform());
    SceneObject& t = At("Target", point.transform().position());
    target = &t.AddComponent<HealthController>();
    target->Team = 0;
  }

  size_t Throws() const { return engine.FindObjectsOfType<Grenade>().size(); }

  std::shared_ptr<Template> grenade;
  HealthController* owner = nullptr;
  HealthController* target = nullptr;
  GrenadeWeapon* launcher = nullptr;
};

TEST_F(GrenadeWeaponTest, SteadyTargetOneThrowAtOnceThenOneEveryCooldown) {
  launcher->currentTarget = target;
  Frame(0.1f);
  EXPECT_EQ(Throws(), 1u);
  // With a cooldown of 3 s the throws fall at about 0.1, 3.1 and 6.1 s. The counts are read at
  // 2.9, 3.2 and 6.2 s, clear of those moments, so that rounding in the summed frame times cannot
  // change them.
  engine.RunSeconds(2.8f, 0.1f);
  EXPECT_EQ(Throws(), 1u);
  engine.RunSeconds(0.3f, 0.1f);
  EXPECT_EQ(Throws(), 2u);
  engine.RunSeconds(3.0f, 0.1f);
  EXPECT_EQ(Throws(), 3u);
}

TEST_F(GrenadeWeaponTest, WithoutATargetItWaitsAndThrowsInTheFirstFrameThatHasOne) {
  engine.RunSeconds(5.0f, 0.1f);
  EXPECT_EQ(Throws(), 0u);
  // Five seconds of waiting earn just one throw, not one for each cooldown that passed without a
  // target.
  launcher->currentTarget = target;
  Frame(0.1f);
  EXPECT_EQ(Throws(), 1u);
  // A destroyed target is no target.
  launcher->currentTarget = nullptr;
  engine.RunSeconds(3.5f, 0.1f);
  EXPECT_EQ(Throws(), 1u);
}

TEST_F(GrenadeWeaponTest, ResetCooldownAndEnablingThrowAtOnce) {
  launcher->currentTarget = target;
  Frame(0.1f);
  engine.RunSeconds(1.0f, 0.1f);
  launcher->ResetCooldown();
  EXPECT_EQ(Throws(), 2u) << "inside the call";
  // The reset came at 1.1 s, so the clock now stands at 3.8 s. The old cooldown would have ended
  // at 3.1 s and added a throw; the new one ends at 4.1 s.
  engine.RunSeconds(2.7f, 0.1f);
  EXPECT_EQ(Throws(), 2u) << "the cooldown counts from the reset";
  engine.RunSeconds(0.4f, 0.1f);
  EXPECT_EQ(Throws(), 3u);
  launcher->SetEnabled(false);
  engine.RunSeconds(5.0f, 0.1f);
  EXPECT_EQ(Throws(), 3u);
  launcher->ResetCooldown();
  EXPECT_EQ(Throws(), 3u) << "a disabled launcher stays quiet";
  launcher->SetEnabled(true);
  // No frame has run since enabling, so the throw happens inside SetEnabled.
  EXPECT_EQ(Throws(), 4u);
}

TEST_F(GrenadeWeaponTest, ALauncherWhoseOwnerDiedKeepsThrowing) {
  // Lets the owner's health go through its start step before the damage arrives.
  Frame(0.1f);
  owner->TakeDamage(100, {});
  ASSERT_FALSE(owner->Alive);
  launcher->currentTarget = target;
  engine.RunSeconds(3.2f, 0.1f);
  // One throw in the first frame and one 3 s later, both after the owner's death.
  EXPECT_EQ(Throws(), 2u);
}

TEST_F(GrenadeWeaponTest, EachThrowPlacesTheGrenadeNamesItsOwnerFlashesAndAnimates) {
  auto controller = std::make_shared<AnimatorController>();
  // The launcher sets this trigger by name, and GetBool reads it back below.
  controller->parameters.push_back({"shot", AnimatorParameterType::Trigger, 0.0f});
  controller->states.push_back({"Idle", {}, 1.0f});
  auto& animator = Make("Body").AddComponent<Animator>();
  animator.SetRuntimeAnimatorController(controller);
  launcher->characterAnimator = &animator;
  auto& flash = Make("Flash").AddComponent<ParticleSystem>();
  // Keeps the flash quiet by itself, so emission can only come from the throw.
  flash.playOnAwake = false;
  DesignValues::SetRef(*launcher, "muzzleFlash", &flash);
  launcher->currentTarget = target;
  // Throws at once. No frame follows, so the checks see the grenade, the flash and the trigger
  // just as the throw left them.
  launcher->ResetCooldown();

  Grenade* g = engine.FindObjectOfType<Grenade>();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->transform().position(), Vector3(0, 1.5f, 0.5f));
  // A root object, so the grenade does not move along with the soldier that threw it.
  EXPECT_EQ(g->transform().parent(), nullptr);
  EXPECT_EQ(g->owner.get(), owner);
  EXPECT_TRUE(flash.isEmitting());
  EXPECT_TRUE(animator.GetBool("shot"));
}

// Each case expects a single error over 7 s, although a launcher that kept trying would fail again
// at about 3 and 6 s. It also expects that no half-made copy remains, be it a Stone without a
// grenade component or a grenade without a timer.
TEST_F(GrenadeWeaponTest, ABrokenTemplateEndsTheThrowingWithOneErrorAndLeavesNothingBehind) {
  struct Case {
    const char* name;
    std::shared_ptr<Template> grenade;
    bool levelManager;
  };
  const Case cases[] = {
      {"no template", nullptr, true},
      {"no grenade on the template's root", TemplateOf("templates/Stone.json", R"({"objects": [{"name": "Stone"}]})"),
       true},
      {"no level manager to time the explosion", grenade, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Errors add up over the cases, so each one counts only what it adds.
    const size_t before = Errors();
    if (!c.levelManager) {
      physics.SetGravity({0, -9.81f, 0});  // a grenade that flies needs its timer
      // Neither the level manager nor the gravity is put back, so this case has to stay the last.
      engine.Destroy(*level);
      Frame(0.1f);
    }
    DesignValues::SetAsset(*launcher, "grenadeTemplate", c.grenade);
    launcher->currentTarget = target;
    // Makes the launcher try again with the new template, even though the case before it ended the
    // throwing.
    launcher->ResetCooldown();
    engine.RunSeconds(7.0f, 0.1f);
    EXPECT_EQ(Errors() - before, 1u);
    EXPECT_EQ(engine.FindObject("Stone"), nullptr);
    EXPECT_EQ(Throws(), 0u);
  }
}


// A launcher made from a template (its fields set before it wakes) with a
// cooldown that would throw every frame: it throws at most every half
// second, and says so when it is made; a positive cooldown stays as set.
TEST_F(GrenadeWeaponTest, ACooldownAtOrBelowZeroThrowsEveryHalfSecondWithAWarningAtLoad) {
  // Silences the fixture's own launcher, so only the copies made below add to the count.
  launcher->SetEnabled(false);
  struct Case {
    const char* cooldown;
    size_t throwsIn2s;  // a throw at once, then one per interval
    bool warned;
  };
  // With frames of 0.05 s, an interval of 0.5 s throws at about 0.05, 0.55, 1.05 and 1.55 s, which
  // makes 4. An interval of 0.25 s gives 8, the last at about 1.8 s, and one of 3 s gives only the
  // first.
  const Case cases[] = {{"0", 4, true}, {"-1", 4, true}, {"0.25", 8, false}, {"3", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cooldown);
    engine.log().Clear();
    // The cooldown text goes into the path, the JSON number and the expected warning alike, so
    // each case has a template of its own and the warning must repeat the value as written.
    auto launcherTemplate = TemplateOf(std::string("templates/Launcher") + c.cooldown + ".json",
                                       std::string(R"({"objects": [{"id": 1, "name": "Launcher", "components": [
      {"type": "HealthController", "id": 2, "fields": {"Team": 1}},
      {"type": "GrenadeWeapon", "fields": {"owner": 2, "shootPoint": 3, "grenadeTemplate": "templates/Grenade.json",
       "cooldown": )") + c.cooldown + R"(}}]},
      {"id": 3, "name": "ShootPoint", "parent": 1}]})");
    ASSERT_NE(launcherTemplate, nullptr);
    SceneObject& copy = launcherTemplate->Instantiate(engine, {20, 0, 0}, Quaternion::identity());
    // Read before any frame runs, so the warning has to come from making the copy, not from its
    // first throw.
    EXPECT_EQ(engine.log().Contains(LogLevel::Warning, "GrenadeWeapon on 'Launcher': cooldown " + std::string(c.cooldown) +
                                                           " is not above 0; it throws at most every 0.5 s"),
              c.warned);
    auto* made = copy.GetComponent<GrenadeWeapon>();
    SceneObject& aim = At("Aim", {20, 0, 0});
    // The copy's shoot point has no offset, so a target at the copy's own position again gives
    // grenades that stay put.
    made->currentTarget = &aim.AddComponent<HealthController>();
    const size_t before = Throws();
    // Stops just short of 2 s, because the next throw of the shorter intervals is due at about
    // 2.05 s.
    engine.RunSeconds(1.95f, 0.05f);
    EXPECT_EQ(Throws() - before, c.throwsIn2s);
    engine.Destroy(copy);
    engine.Destroy(aim);
    // Clears this case's grenades along with its launcher and target, so the next case starts with
    // none.
    for (Grenade* g : engine.FindObjectsOfType<Grenade>()) engine.Destroy(g->sceneObject());
    Frame(0.05f);
  }
}

}  // namespace
}  // namespace nox::test
