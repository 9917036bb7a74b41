#include <algorithm>

#include "support/EngineTest.h"
#include "engine/core/Asset.h"

namespace nox::test {
namespace {

// A system that notes where in the frame it is called.
struct PhaseSystem : EngineSystem {
  Recorder* rec;
  explicit PhaseSystem(Recorder* r) : rec(r) {}
  void BeginFrame() override { (*rec)("begin"); }
  void PhysicsStep(float) override { (*rec)("physics"); }
  void Animate(float) override { (*rec)("animate"); }
  void Draw() override { (*rec)("draw"); }
  void EndFrame() override { (*rec)("end"); }
};

struct PhaseProbe : Behaviour {
  Recorder* rec = nullptr;
  void FixedUpdate() override { (*rec)("fixed"); }
  void Update() override { (*rec)("update"); }
  void LateUpdate() override { (*rec)("late"); }
  void OnDestroy() override { (*rec)("destroy"); }
  Routine Waits() {
    for (;;) {
      co_await NextFrame{};
      (*rec)("routine");
      co_await WaitForEndOfFrame{};
      (*rec)("eof");
    }
  }
};

class FrameLoopTest : public EngineTest {
 protected:
  FrameLoopTest() {
    engine.AddSystem(std::make_unique<PhaseSystem>(&rec));
    probe.rec = &rec;
  }
  PhaseProbe& probe = Make().AddComponent<PhaseProbe>();
};

TEST_F(FrameLoopTest, PhasesRunInOrder) {
  probe.StartRoutine(probe.Waits());
  Frame(0.02f);
  engine.Destroy(probe.sceneObject());
  rec.Clear();
  Frame(0.02f);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"begin", "fixed", "physics", "update", "routine", "animate", "late",
                                                  "draw", "eof", "destroy", "end"}));
}

TEST_F(FrameLoopTest, PhysicsStepsFollowUnevenFrameTimes) {
  // Frame times and the fixed steps each must run: steps happen whenever the
  // physics clock can advance by 0.02 s without passing the frame clock.
  struct Case {
    float dt;
    int steps;
  };
  const Case cases[] = {{0.05f, 2}, {0.01f, 1}, {0.001f, 0}, {0.019f, 1}, {0.1f, 5}, {1.0f, 16}};
  for (const Case& c : cases) {
    rec.Clear();
    Frame(c.dt);
    EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "physics"), c.steps) << "dt " << c.dt;
    EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "fixed"), c.steps) << "dt " << c.dt;
  }
  // The long frame was capped at a third of a second.
  EXPECT_NEAR(engine.time().deltaTime, 0.3333333f, 1e-6f);
}

// An input source that reports the application in the background for the
// frames the test says.
struct FocusSource : InputSource {
  bool focused = true;
  void Poll(Input& input, uint64_t) override { input.SetApplicationFocused(focused); }
};

TEST_F(FrameLoopTest, TheBackgroundPausesGameTimeAndTheFrontResumesWhereItWas) {
  FocusSource focus;
  engine.input().SetSource(&focus);
  probe.StartRoutine(probe.Waits());
  SceneObject& doomed = Make("doomed");
  engine.Destroy(doomed, 1.0f);
  Frame(0.02f);
  focus.focused = false;
  Frame(0.02f);  // the frame that finds the application gone still runs in full
  const double time = engine.time().timeExact, fixed = engine.time().fixedTimeExact;
  rec.Clear();
  for (int i = 0; i < 120; ++i) Frame(0.02f);
  EXPECT_TRUE(engine.paused());
  EXPECT_EQ(engine.time().timeExact, time);
  EXPECT_EQ(engine.time().fixedTimeExact, fixed);
  EXPECT_EQ(engine.time().deltaTime, 0.0f);
  EXPECT_NE(engine.FindObject("doomed"), nullptr) << "a timed removal waits with the clock";
  engine.RunSeconds(1.0f, 0.02f);  // returns: no game time can pass
  EXPECT_EQ(engine.time().timeExact, time);
  // Only the frame start and the picture run.
  EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "begin"), 121);
  EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "draw"), 121);
  EXPECT_EQ(rec.events.size(), 242u);

  focus.focused = true;
  rec.Clear();
  Frame(0.02f);
  EXPECT_FALSE(engine.paused());
  EXPECT_NEAR(engine.time().timeExact, time + 0.02, 1e-9);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"begin", "fixed", "physics", "update", "routine", "animate", "late",
                                                  "draw", "eof", "end"}));
  engine.RunSeconds(1.0f, 0.02f);
  EXPECT_EQ(engine.FindObject("doomed"), nullptr);
}

struct TimeProbe : Behaviour {
  float fixedDelta = 0, frameDelta = 0;
  void FixedUpdate() override { fixedDelta = engine().time().deltaTime; }
  void Update() override { frameDelta = engine().time().deltaTime; }
};

TEST_F(EngineTest, DeltaTimeIsTheStepInsidePhysicsAndTheFrameOtherwise) {
  auto& t = Make().AddComponent<TimeProbe>();
  Frame(0.05f);
  EXPECT_FLOAT_EQ(t.fixedDelta, 0.02f);
  EXPECT_FLOAT_EQ(t.frameDelta, 0.05f);
  EXPECT_EQ(engine.time().frameCount, 1u);
  EXPECT_FLOAT_EQ(engine.time().time, 0.05f);
}

// One behaviour dereferences an empty reference; the behaviours after it
// still run in the same frame and in later frames.
struct Broken : Behaviour {
  Ref<SceneObject> target;
  void Update() override { target->SetActive(false); }
};
struct Counter : Behaviour {
  int n = 0;
  void Update() override { ++n; }
};

TEST_F(EngineTest, MissingReferenceEndsOnlyItsCallback) {
  Make("broken").AddComponent<Broken>();
  auto& after = Make("after").AddComponent<Counter>();
  Frames(3);
  EXPECT_EQ(after.n, 3);
  EXPECT_EQ(Errors(), 3u);
  EXPECT_TRUE(engine.log().Contains(LogLevel::Error, "MissingReferenceError in Broken.Update on 'broken'"));
}

// An empty asset field used without a test fails the same way.
struct BrokenAsset : Behaviour {
  AssetRef<Asset> asset;
  void Update() override { (void)asset->path.size(); }
};

TEST_F(EngineTest, EmptyAssetFieldEndsOnlyItsCallback) {
  Make("broken").AddComponent<BrokenAsset>();
  auto& after = Make("after").AddComponent<Counter>();
  Frames(2);
  EXPECT_EQ(after.n, 2);
  EXPECT_EQ(Errors(), 2u);
  EXPECT_TRUE(engine.log().Contains(LogLevel::Error, "MissingReferenceError in BrokenAsset.Update on 'broken'"));
}

TEST_F(EngineTest, BehavioursEnabledDuringAWalkJoinNextFrame) {
  struct Enabler : Behaviour {
    Counter* other = nullptr;
    void Update() override { other->SetEnabled(true); }
  };
  auto& en = Make().AddComponent<Enabler>();
  auto& c = Make().AddComponent<Counter>();
  c.SetEnabled(false);
  en.other = &c;
  Frame();
  EXPECT_EQ(c.n, 0);
  Frame();
  EXPECT_EQ(c.n, 1);
}

TEST_F(EngineTest, DisablingLaterBehaviourDuringWalkSkipsIt) {
  struct Disabler : Behaviour {
    Counter* other = nullptr;
    void Update() override { other->SetEnabled(false); }
  };
  auto& d = Make().AddComponent<Disabler>();
  auto& c = Make().AddComponent<Counter>();
  d.other = &c;
  Frames(2);
  EXPECT_EQ(c.n, 0);
}

}  // namespace
}  // namespace nox::test

namespace nox::test {
namespace {

// Systems looked up on first use are created from inside another system's call.
struct LateSystem : EngineSystem {
  int draws = 0;
  void Draw() override { ++draws; }
};
struct Creator : EngineSystem {
  Engine* engine;
  explicit Creator(Engine* e) : engine(e) {}
  void Draw() override {
    for (int i = 0; i < 8 && !engine->GetSystem<LateSystem>(); ++i) engine->AddSystem(std::make_unique<LateSystem>());
  }
};

TEST_F(EngineTest, SystemsMayBeAddedWhileSystemsAreCalled) {
  engine.AddSystem(std::make_unique<Creator>(&engine));
  Frames(2);
  ASSERT_NE(engine.GetSystem<LateSystem>(), nullptr);
  EXPECT_EQ(engine.GetSystem<LateSystem>()->draws, 2);
}

}  // namespace
}  // namespace nox::test
