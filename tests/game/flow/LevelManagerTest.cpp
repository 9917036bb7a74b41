/*
 * Checks the level manager's two ways of deferring an action, by a delay in seconds or to the end
 * of the frame, and its single-instance rule. Most tests pass a counting action, step the engine
 * by fixed frames and compare the count. Pending actions belong to the manager: unloading its
 * scene or switching its object off drops them, and unloading also frees the instance for the next
 * level's manager.
 */
#include <limits>
#include <string>

#include "game/flow/LevelManager.h"
#include "support/EngineTest.h"

namespace nox::test {
namespace {

// Parks an end-of-frame action from inside its frame and records the frame's phases.
struct PhaseProbe : Behaviour {
  Recorder* rec = nullptr;
  LevelManager* manager = nullptr;
  void Update() override {
    (*rec)("update");
    // The lambda copies the recorder pointer rather than capturing the probe, so the action does
    // not depend on the probe when it runs.
    manager->StartTimerForEndOfFrame([r = rec] { (*r)("action"); });
  }
  void LateUpdate() override { (*rec)("late"); }
};

class LevelManagerTest : public EngineTest {
 protected:
  LevelManager& Manager() { return Make("level").AddComponent<LevelManager>(); }
  Action Count() {
    return [this] { ++runs; };
  }
  int runs = 0;
};

TEST_F(LevelManagerTest, NonPositiveOrNaNDelayOrEmptyActionNeverRuns) {
  LevelManager& m = Manager();
  m.StartTimer(0, Count());
  m.StartTimer(-1, Count());
  // A NaN delay never comes due; it must not park a routine until the level ends.
  m.StartTimer(std::numeric_limits<float>::quiet_NaN(), Count());
  // Checked before any frame runs: the bad delays must be refused at the call, not parked and
  // dropped later.
  EXPECT_EQ(engine.routines().count(), 0u);
  m.StartTimer(1, Action{});
  m.StartTimerForEndOfFrame(Action{});
  engine.RunSeconds(3, 0.1f);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(LevelManagerTest, DelayRunsOnceInFirstFrameAtLeastThatLate) {
  LevelManager& m = Manager();
  Frame(0.1f);
  m.StartTimer(1, Count());
  m.StartTimer(1, Count());
  // Nine frames of 0.1 s leave both timers short of 1 s; the tenth reaches it and runs both, since
  // a second timer does not replace the first.
  engine.RunSeconds(0.9f, 0.1f);
  EXPECT_EQ(runs, 0);
  Frame(0.1f);
  EXPECT_EQ(runs, 2);
  engine.RunSeconds(2, 0.1f);
  EXPECT_EQ(runs, 2);
}

TEST_F(LevelManagerTest, EndOfFrameActionRunsAfterTheFrameHasBeenDrawn) {
  LevelManager& m = Manager();
  Recorder rec;
  auto& probe = Make("probe").AddComponent<PhaseProbe>();
  probe.rec = &rec;
  probe.manager = &m;
  Frame();
  EXPECT_EQ(rec.events, (std::vector<std::string>{"update", "late", "action"}));
}

TEST_F(LevelManagerTest, PendingActionsEndWithTheLevel) {
  Scene& level = engine.CreateScene("Level 1");
  engine.SetActiveScene(level);
  // Due at 3 s, but the level is unloaded after 1 s. The run goes on to 5 s in total, so a
  // surviving timer would have fired.
  Manager().StartTimer(3, Count());
  engine.RunSeconds(1, 0.1f);
  engine.UnloadScene(level);
  engine.RunSeconds(4, 0.1f);
  EXPECT_EQ(runs, 0);

  LevelManager& second = Manager();
  second.StartTimer(1, Count());
  // Switching the object off ends its pending timer, and switching it back on does not revive it.
  second.sceneObject().SetActive(false);
  second.sceneObject().SetActive(true);
  engine.RunSeconds(2, 0.1f);
  EXPECT_EQ(runs, 0);
}

TEST_F(LevelManagerTest, SecondManagerRemovesItselfAndFirstKeepsServing) {
  LevelManager& first = Manager();
  SceneObject& other = Make("other");
  Ref<LevelManager> second = &other.AddComponent<LevelManager>();
  EXPECT_EQ(LevelManager::Instance(), &first);
  Frame();
  EXPECT_FALSE(second);
  EXPECT_TRUE(other.activeSelf());
  EXPECT_EQ(LevelManager::Instance(), &first);
}

TEST_F(LevelManagerTest, ManagerOfReloadedLevelRegistersItself) {
  Scene& level = engine.CreateScene("Level 1");
  engine.SetActiveScene(level);
  Manager();
  Frame();
  engine.UnloadScene(level);
  // The instance must be empty here; otherwise the reloaded level's manager would count as a
  // duplicate and remove itself.
  EXPECT_FALSE(LevelManager::Instance());
  Scene& reloaded = engine.CreateScene("Level 1");
  engine.SetActiveScene(reloaded);
  LevelManager& fresh = Manager();
  EXPECT_EQ(LevelManager::Instance(), &fresh);
  // Both scenes share a name, so the scene's address is what tells them apart.
  EXPECT_EQ(&LevelManager::Instance()->sceneObject().scene(), &reloaded);
}

}  // namespace
}  // namespace nox::test
