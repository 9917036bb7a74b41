/*
 * Checks how an aim finder keeps its list of enemies and turns the aim roots toward the nearest
 * one. Fighters are moved in and out of a trigger volume of radius 5; the physics step reports
 * them, which changes the list and can turn the roots at once, and a check in the frame drops
 * invalid entries and keeps the roots turned. Tests therefore run at least one step between moving
 * a fighter and reading the result. The last test reads the same list through a PlayerController.
 */
#include <functional>
#include <utility>
#include <vector>

#include "Fighters.h"
#include "engine/core/MissingReferenceError.h"
#include "game/combat/AimTargetFinder.h"
#include "game/player/PlayerController.h"

namespace nox::test {
namespace {

// Does one thing in the next frame's Update, after that frame's physics step.
struct InUpdate final : Behaviour {
  std::function<void()> action;
  void Update() override {
    // The exchange empties the member before the call, so the action runs once, and an action that
    // stores a new one would not have it wiped.
    if (action) std::exchange(action, nullptr)();
  }
};

class AimTargetFinderTest : public FightersTest {
 protected:
  // The creature (team 0) at the origin facing +z, with an aim volume of
  // radius 5 on a child, its aim root on another child, and a host's gun
  // as an additional root; fields set before it comes alive, as a level load does.
  AimTargetFinderTest() {
    engine.BeginBatch();
    creature = &Fighter("creature", 0, {0, 0, 0});
    aimRoot = &Make("aimRoot", &creature->transform()).transform();
    gun = &Make("gun", &creature->transform()).transform();
    finder = &Volume(*creature, 5, "aim").AddComponent<AimTargetFinder>();
    DesignValues::SetRef(*finder, "ownHealthController", creature);
    DesignValues::SetRef(*finder, "aimRoot", aimRoot);
    finder->additionalAimRoots.emplace_back(gun);
    engine.EndBatch();
    doer = &Make("doer").AddComponent<InUpdate>();
  }
  // The horizontal direction a root faces.
  static Vector3 Facing(const Transform& t) {
    const Vector3 f = t.forward();
    // Height is dropped before normalizing, so a root tilted up or down still compares equal to a
    // flat direction.
    return Vector3(f.x, 0, f.z).normalized();
  }
  std::vector<HealthController*> Listed() const {
    std::vector<HealthController*> out;
    for (const Ref<HealthController>& t : finder->targets) out.push_back(t.get());
    return out;
  }
  void ExpectBothFace(Vector3 direction) {
    EXPECT_EQ(Facing(*aimRoot), direction) << Facing(*aimRoot);
    EXPECT_EQ(Facing(*gun), direction) << Facing(*gun);
  }

  HealthController* creature = nullptr;
  Transform* aimRoot = nullptr;
  Transform* gun = nullptr;
  AimTargetFinder* finder = nullptr;
  InUpdate* doer = nullptr;
};

TEST_F(AimTargetFinderTest, RootsFaceTheNearestThenTheNextNearestThenStraightAhead) {
  HealthController& far = Fighter("far", 1, {4, 0, 0});
  HealthController& near = Fighter("near", 2, {0, 3, -3});
  Steps(1);
  // The list keeps far before near, so its order is not by distance. In space near is about 4.24
  // away (3 up, 3 back) and far is 4, yet the roots turn to near: only the horizontal distance of
  // 3 counts.
  EXPECT_EQ(Listed(), (std::vector<HealthController*>{&far, &near}));
  ExpectBothFace({0, 0, -1});

  // At 20 units the fighter is outside the volume, so it leaves the list although it is alive and
  // an enemy.
  Place(near, {0, 0, -20});
  Steps(1);
  EXPECT_EQ(Listed(), std::vector<HealthController*>{&far});
  ExpectBothFace({1, 0, 0});

  Place(far, {20, 0, 0});
  Steps(1);
  EXPECT_TRUE(finder->targets.empty());
  ExpectBothFace({0, 0, 1});
  EXPECT_EQ(Errors(), 0u);
}

// With the frame's check stopped, only the enter report can have turned them.
TEST_F(AimTargetFinderTest, AnEnterTurnsTheRootsInThePhysicsStepThatReportsIt) {
  finder->SetEnabled(false);
  HealthController& enemy = Fighter("enemy", 1, {-3, 0, 0});
  Steps(1);
  // Disabling the finder stops its frame check but not the trigger reports, so the list is still
  // filled.
  EXPECT_EQ(Listed(), std::vector<HealthController*>{&enemy});
  ExpectBothFace({-1, 0, 0});
}

TEST_F(AimTargetFinderTest, OwnTeamAndDeadEnemiesAreNotListed) {
  Fighter("ally", 0, {2, 0, 0});
  // Starts outside the volume and is killed there, so that it is already dead when it first
  // enters. A fighter that dies after being listed is a different case, tested below.
  HealthController& dead = Fighter("dead", 1, {20, 0, 0});
  Steps(1);
  Kill(dead);
  Place(dead, {3, 0, 0});
  Steps(3);
  EXPECT_TRUE(finder->targets.empty());
  ExpectBothFace({0, 0, 1});

  // A living enemy is picked up by the same volume, which shows that the empty list above was not
  // due to missing reports.
  HealthController& enemy = Fighter("enemy", 1, {-2, 0, 0});
  Steps(1);
  EXPECT_EQ(Listed(), std::vector<HealthController*>{&enemy});
  ExpectBothFace({-1, 0, 0});
}

TEST_F(AimTargetFinderTest, InvalidEntriesAreDroppedByTheEndOfTheFrameAndTheDeadStay) {
  struct Case {
    const char* name;
    std::function<void(HealthController&)> act;
    bool stays;
  };
  const Case cases[] = {
      {"deactivated", [](HealthController& h) { h.sceneObject().SetActive(false); }, false},
      {"joined the creature's team", [](HealthController& h) { h.Team = 0; }, false},
      {"died", [](HealthController& h) { Kill(h); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HealthController& enemy = Fighter("enemy", 1, {3, 0, 0});
    Steps(1);
    ASSERT_EQ(Listed(), std::vector<HealthController*>{&enemy});
    // The lambda holds c and enemy by reference. It runs within the next step, while both still
    // exist.
    doer->action = [&] { c.act(enemy); };
    Steps(1);  // acts after the step's reports; the end of the frame drops it
    EXPECT_EQ(Listed().size(), c.stays ? 1u : 0u);
    // Destroying the fighter must clear even the dead entry that stayed, and it leaves an empty
    // list for the next case.
    engine.Destroy(enemy.sceneObject());
    Steps(1);
    EXPECT_TRUE(finder->targets.empty());
  }
}

TEST_F(AimTargetFinderTest, FrameCheckRunsOnlyWhileEnabledAndAtOnceWhenEnabled) {
  Fighter("enemy", 1, {3, 0, 0});
  Steps(1);
  ExpectBothFace({1, 0, 0});

  finder->SetEnabled(false);
  // Turned away by hand while the enemy is still listed. With the check off, nothing may turn it
  // back.
  aimRoot->SetRotation(Quaternion::identity());
  Steps(3);
  EXPECT_EQ(Facing(*aimRoot), Vector3(0, 0, 1));

  finder->SetEnabled(true);
  // No step runs in between, so enabling itself must have turned the root.
  EXPECT_EQ(Facing(*aimRoot), Vector3(1, 0, 0));
}

TEST_F(AimTargetFinderTest, DestroyedAdditionalRootsAreSkipped) {
  Transform& second = Make("finder of the host").transform();
  finder->additionalAimRoots.emplace_back(&second);
  // The gun comes before the second root in the list, so skipping it must not end the loop.
  engine.Destroy(gun->sceneObject());
  Fighter("enemy", 1, {0, 0, -3});
  Steps(2);
  EXPECT_EQ(Facing(*aimRoot), Vector3(0, 0, -1));
  EXPECT_EQ(Facing(second), Vector3(0, 0, -1));
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(AimTargetFinderTest, NearestTargetIsMeasuredFromTheGivenPointAndEmptyWithoutTargets) {
  EXPECT_FALSE(finder->GetNearestTarget({0, 0, 0}));
  HealthController& east = Fighter("east", 1, {4, 0, 0});
  HealthController& south = Fighter("south", 1, {0, 0, -3});
  Steps(1);
  // From x = 5 the east fighter is 1 away and the south one about 5.8, although south is the
  // nearer one to the creature (3 against 4).
  EXPECT_EQ(finder->GetNearestTarget({5, 0, 0}).get(), &east.transform());
  EXPECT_EQ(finder->GetNearestTarget({0, 9, -5}).get(), &south.transform());
}

TEST_F(AimTargetFinderTest, PlayerControllerAnswersThroughItsAimFinder) {
  SceneObject& o = Make("player");
  o.SetActive(false);  // its own set-up is not under test
  auto& player = o.AddComponent<PlayerController>();
  EXPECT_THROW(player.GetCurrentTargets(), MissingReferenceError);
  EXPECT_THROW(player.GetNearestTargetFrom({}), MissingReferenceError);

  DesignValues::SetRef(player, "aimTargetFinder", finder);
  HealthController& enemy = Fighter("enemy", 1, {4, 0, 0});
  Steps(1);
  // The addresses are compared: the player hands out the finder's own list, not a copy.
  EXPECT_EQ(&player.GetCurrentTargets(), &finder->targets);
  EXPECT_EQ(player.GetNearestTargetFrom({9, 0, 0}).get(), &enemy.transform());
}

}  // namespace
}  // namespace nox::test
