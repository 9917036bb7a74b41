#include <vector>

#include "Fighters.h"
#include "game/combat/TargetFinder.h"
#include "game/combat/Weapon_Base.h"

namespace nox::test {
namespace {

// Frames enough for one more choice of the target (0.3 s and a step).
constexpr int kChoiceSteps = 16;

class TargetFinderTest : public FightersTest {
 protected:
  // A team-1 fighter at the origin, armed, with a finder on a range volume
  // of radius 5; its fields are set before it comes alive, as a level load does.
  TargetFinderTest() {
    engine.BeginBatch();
    owner = &Fighter("owner", 1, {0, 0, 0});
    weapon = &owner->sceneObject().AddComponent<Weapon_Base>();
    weapon->owner = owner;
    range = &Volume(*owner, 5);
    finder = &range->AddComponent<TargetFinder>();
    DesignValues::SetRef(*finder, "ownerHC", owner);
    finder->weapon = weapon;
    engine.EndBatch();
  }
  HealthController* Target() const { return weapon->currentTarget.get(); }
  std::vector<HealthController*> Listed() const {
    std::vector<HealthController*> out;
    for (const Ref<HealthController>& t : finder->_targets) out.push_back(t.get());
    return out;
  }

  HealthController* owner = nullptr;
  Weapon_Base* weapon = nullptr;
  SceneObject* range = nullptr;
  TargetFinder* finder = nullptr;
};

enum class GoAway { Dies, Leaves, Destroyed, Deactivated };

class TargetOrderTest : public TargetFinderTest, public ::testing::WithParamInterface<GoAway> {};

TEST_P(TargetOrderTest, FirstArrivalStaysChosenUntilItGoesAwayThenTheNextWithinAChoice) {
  HealthController& a = Fighter("A", 0, {4, 0, 0});
  HealthController& b = Fighter("B", 2, {10, 0, 0});
  Steps(1);
  Place(b, {1, 0, 0});  // nearer than A, but later
  Steps(kChoiceSteps);
  EXPECT_EQ(Target(), &a);
  EXPECT_EQ(Listed(), (std::vector<HealthController*>{&a, &b}));

  switch (GetParam()) {
    case GoAway::Dies: Kill(a); break;
    case GoAway::Leaves: Place(a, {20, 0, 0}); break;
    case GoAway::Destroyed: engine.Destroy(a.sceneObject()); break;
    case GoAway::Deactivated: a.sceneObject().SetActive(false); break;
  }
  Steps(kChoiceSteps);
  EXPECT_EQ(Target(), &b);
  // A dead fighter stays listed; the others leave the list with their volume report.
  if (GetParam() == GoAway::Dies) {
    EXPECT_EQ(Listed(), (std::vector<HealthController*>{&a, &b}));
  } else {
    EXPECT_EQ(Listed(), std::vector<HealthController*>{&b});
  }

  Place(b, {20, 0, 0});
  Steps(kChoiceSteps);
  EXPECT_EQ(Target(), nullptr);
  EXPECT_EQ(Errors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, TargetOrderTest,
                         ::testing::Values(GoAway::Dies, GoAway::Leaves, GoAway::Destroyed, GoAway::Deactivated));

TEST_F(TargetFinderTest, OwnTeamIsNeverListedAndADeadEnemyIsListedButNeverChosen) {
  HealthController& friendly = Fighter("friend", 1, {2, 0, 0});
  HealthController& dead = Fighter("dead", 0, {20, 0, 0});
  Steps(1);
  Kill(dead);
  Place(dead, {3, 0, 0});
  Steps(kChoiceSteps * 2);
  EXPECT_EQ(Listed(), std::vector<HealthController*>{&dead});
  EXPECT_EQ(Target(), nullptr);
  EXPECT_TRUE(friendly.Alive);
}

TEST_F(TargetFinderTest, FinderOfADeadFighterGoesOnChoosing) {
  Kill(*owner);
  HealthController& enemy = Fighter("enemy", 0, {3, 0, 0});
  Steps(kChoiceSteps);
  EXPECT_EQ(Target(), &enemy);
}

TEST_F(TargetFinderTest, DisabledFinderGoesOnListingAndChoosing) {
  finder->SetEnabled(false);
  HealthController& enemy = Fighter("enemy", 0, {3, 0, 0});
  Steps(kChoiceSteps);
  EXPECT_EQ(Listed(), std::vector<HealthController*>{&enemy});
  EXPECT_EQ(Target(), &enemy);
}

TEST_F(TargetFinderTest, EachEnablingStartsOneMoreChoiceAndDeactivationEndsThemAll) {
  const size_t running = engine.routines().count();
  finder->SetEnabled(false);
  finder->SetEnabled(true);
  EXPECT_EQ(engine.routines().count(), running + 1);
  HealthController& enemy = Fighter("enemy", 0, {3, 0, 0});
  Steps(kChoiceSteps);
  EXPECT_EQ(Target(), &enemy);

  range->SetActive(false);
  EXPECT_EQ(engine.routines().count(), running - 1);
  weapon->currentTarget = owner;
  Steps(kChoiceSteps);
  EXPECT_EQ(Target(), owner);  // nothing chooses any more
}

TEST_F(TargetFinderTest, AfterTheOwnerChangesTeamAndTheListIsClearedStayReportsListTheNewEnemies) {
  HealthController& x = Fighter("X", 0, {2, 0, 0});
  HealthController& y = Fighter("Y", 2, {3, 0, 0});
  Steps(kChoiceSteps);
  ASSERT_EQ(Listed(), (std::vector<HealthController*>{&x, &y}));
  EXPECT_EQ(Target(), &x);

  owner->Team = 0;  // the creature's side, as after a capture
  Steps(kChoiceSteps);
  EXPECT_EQ(Target(), &y);  // the choice tests the owner's team again

  finder->ClearTargets();
  EXPECT_TRUE(finder->_targets.empty());
  EXPECT_EQ(Target(), nullptr);
  Steps(1);
  EXPECT_EQ(Listed(), std::vector<HealthController*>{&y});
  Steps(kChoiceSteps);
  EXPECT_EQ(Target(), &y);
}

TEST_F(TargetFinderTest, ClearTargetsWithoutAWeaponOnlyEmptiesTheList) {
  SceneObject& o = Make("unarmed");
  o.SetActive(false);
  auto& unarmed = o.AddComponent<TargetFinder>();
  unarmed._targets.emplace_back(owner);
  unarmed.ClearTargets();
  EXPECT_TRUE(unarmed._targets.empty());
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(TargetFinderTest, FinderLeftWithoutOwnerOrWeaponLogsErrorsAndTheGameGoesOn) {
  SceneObject& o = Make("broken");
  o.transform().SetPosition({50, 0, 0});
  o.AddComponent<SphereCollider>().SetRadius(5);
  o.GetComponent<SphereCollider>()->SetIsTrigger(true);
  o.AddComponent<TargetFinder>();  // the choice fails at once: no weapon
  EXPECT_EQ(Errors(), 1u);
  Fighter("enemy", 0, {52, 0, 0});
  Steps(3);  // each report fails: no owner
  EXPECT_GE(Errors(), 3u);
  Steps(kChoiceSteps);
  EXPECT_EQ(Target(), nullptr);  // the armed finder's choice is untouched by the broken one
}

}  // namespace
}  // namespace nox::test
