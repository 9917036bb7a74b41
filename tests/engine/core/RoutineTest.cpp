/*
 * Checks when a coroutine started by a behaviour resumes within a frame, and what ends it early.
 * Host's routines write lines through Note into a Recorder, and tests compare those lines, so both
 * order and frame number count. Endless routines bump a tick counter instead, and the engine's
 * routine count shows whether ended ones are gone.
 */
#include "support/EngineTest.h"

namespace nox::test {
namespace {

// A behaviour whose routines write what happened, with the frame number.
struct Host : Behaviour {
  Recorder rec;
  void Note(const std::string& s) { rec(s + "@" + std::to_string(engine().time().frameCount)); }
  // Marks a fixed point in each frame, so a test can tell a wait that ends before LateUpdate from
  // one that ends after it.
  void LateUpdate() override { Note("late"); }

  Routine Seconds(float s) {
    Note("begin");
    co_await WaitForSeconds{s};
    Note("after seconds");
  }
  Routine Frames() {
    Note("begin");
    co_await NextFrame{};
    Note("next");
    co_await WaitForEndOfFrame{};
    Note("eof");
    // Asked for during the end-of-frame phase, so it must last until the next frame's phase and
    // not end in the one running now.
    co_await WaitForEndOfFrame{};
    Note("eof again");
  }
  Routine Forever(int* ticks) {
    for (;;) {
      ++*ticks;
      co_await NextFrame{};
    }
  }
  Routine Parent() {
    Note("parent");
    StartRoutine(Child());
    co_await NextFrame{};
    Note("parent resumed");
  }
  Routine Child() {
    Note("child");
    co_await NextFrame{};
    Note("child resumed");
  }
};

class RoutineTest : public EngineTest {
 protected:
  Host& host = Make("host").AddComponent<Host>();
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStartCall) {
  host.StartRoutine(host.Seconds(1.0f));
  EXPECT_EQ(host.rec.events, (std::vector<std::string>{"begin@0"}));
}

TEST_F(RoutineTest, SecondsWaitEndsInTheFirstFrameAtOrPastTheTime) {
  Frame(0.25f);
  host.rec.Clear();
  host.StartRoutine(host.Seconds(1.0f));  // at t = 0.25
  engine.RunFrames(3, 0.25f);              // t = 1.0: not yet
  EXPECT_FALSE(std::count(host.rec.events.begin(), host.rec.events.end(), "after seconds@4"));
  Frame(0.25f);  // t = 1.25
  // Entries 0 to 3 are begin@1, late@2, late@3 and late@4; the wait begun at 0.25 is due at 1.25,
  // which frame 5 reaches.
  EXPECT_EQ(host.rec.events[4], "after seconds@5");
}

TEST_F(RoutineTest, FrameAndEndOfFrameWaitsResumeInTheirPhases) {
  Frame();
  host.rec.Clear();
  host.StartRoutine(host.Frames());  // between frames 1 and 2
  Frames(2);
  // Next frame: resumed before LateUpdate; end of frame: after it.
  EXPECT_EQ(host.rec.events, (std::vector<std::string>{"begin@1", "next@2", "late@2", "eof@2", "late@3", "eof again@3"}));
}

TEST_F(RoutineTest, RoutinesStartedByRoutinesRunTheirFirstStepAtOnce) {
  host.StartRoutine(host.Parent());
  Frame();
  // The child reaches its wait first, because its first step runs inside the parent's StartRoutine
  // call, yet the parent, started earlier, resumes first.
  EXPECT_EQ(host.rec.events, (std::vector<std::string>{"parent@0", "child@0", "parent resumed@1", "child resumed@1", "late@1"}));
}

TEST_F(RoutineTest, DeactivatingEndsRoutinesDisablingDoesNot) {
  int ticks = 0;
  host.StartRoutine(host.Forever(&ticks));
  host.SetEnabled(false);
  Frames(2);
  // One tick inside StartRoutine plus one for each of the two frames.
  EXPECT_EQ(ticks, 3);
  host.sceneObject().SetActive(false);
  Frames(2);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(engine.routines().count(), 0u);
  host.sceneObject().SetActive(true);
  Frames(2);
  EXPECT_EQ(ticks, 3);  // an ended routine does not come back
}

TEST_F(RoutineTest, StopByHandleAndStopAll) {
  int a = 0, b = 0;
  RoutineHandle ha = host.StartRoutine(host.Forever(&a));
  host.StartRoutine(host.Forever(&b));
  Frame();
  host.StopRoutine(ha);
  Frame();
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 3);
  host.StopAllRoutines();
  Frame();
  EXPECT_EQ(b, 3);
  host.StopRoutine(ha);  // stopping an ended routine is harmless
}

TEST_F(RoutineTest, DestroyingTheObjectEndsItsRoutinesAtTheFrameEnd) {
  int ticks = 0;
  host.StartRoutine(host.Forever(&ticks));
  engine.Destroy(host.sceneObject());
  Frame();
  EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineTest, InactiveObjectsStartNoRoutines) {
  int ticks = 0;
  host.sceneObject().SetActive(false);
  // Calling Forever alone runs none of its body, so ticks stays 0 when the start is refused and
  // the handle tests false.
  EXPECT_FALSE(host.StartRoutine(host.Forever(&ticks)));
  EXPECT_EQ(ticks, 0);
}

TEST_F(RoutineTest, ManyRoutinesWaitingOnSecondsAllResume) {
  std::vector<Host*> hosts;
  for (int i = 0; i < 500; ++i) {
    Host& h = Make().AddComponent<Host>();
    h.StartRoutine(h.Seconds(0.1f * static_cast<float>(i % 10)));
    hosts.push_back(&h);
  }
  engine.RunSeconds(1.0f, 0.05f);
  // Waits run from 0 to 0.9 seconds, all within the one second run. Leaving out the late lines,
  // each host has two: begin and after seconds.
  for (Host* h : hosts) EXPECT_EQ(h->rec.events.size() - static_cast<size_t>(std::count_if(h->rec.events.begin(), h->rec.events.end(), [](const std::string& s) { return s.rfind("late", 0) == 0; })), 2u);
  EXPECT_EQ(engine.routines().count(), 0u);
}

// Suspended routines still alive when the engine goes away are freed with it
// (the sanitizer build reports any leak).
TEST(RoutineLifetime, SuspendedRoutinesAreFreedWithTheEngine) {
  int ticks = 0;
  Engine e;
  Host& h = e.CreateObject("h").AddComponent<Host>();
  h.StartRoutine(h.Forever(&ticks));
  h.StartRoutine(h.Seconds(100.0f));
  e.RunFrame(kFrame);
  EXPECT_EQ(e.routines().count(), 2u);
}

struct Thrower : Behaviour {
  Ref<Transform> missing;
  int after = 0;
  Routine Broken() {
    co_await NextFrame{};
    // The reference is never set, so using it ends this routine here with one logged error, and
    // after stays 0.
    missing->SetPosition({1, 2, 3});
    ++after;
  }
};

TEST_F(RoutineTest, MissingReferenceEndsOnlyThatRoutine) {
  auto& t = Make("t").AddComponent<Thrower>();
  int ticks = 0;
  t.StartRoutine(t.Broken());
  host.StartRoutine(host.Forever(&ticks));
  Frames(2);
  EXPECT_EQ(t.after, 0);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(Errors(), 1u);
  EXPECT_TRUE(engine.log().Contains(LogLevel::Error, "Thrower.routine on 't'"));
}

}  // namespace
}  // namespace nox::test
