#include <string>

#include "support/EngineTest.h"

namespace nox::test {
namespace {

// Records every lifecycle call with the behaviour's label.
struct Probe : Behaviour {
  Recorder* rec = nullptr;
  std::string label;
  void Log(const char* what) { (*rec)(label + "." + what); }
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void FixedUpdate() override { Log("FixedUpdate"); }
  void Update() override { Log("Update"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
};

class LifecycleTest : public EngineTest {
 protected:
  // Fields are set inside a batch so that Awake and OnEnable, which run when
  // the batch closes, already see them.
  Probe& AddProbe(SceneObject& o, std::string label) {
    engine.BeginBatch();
    auto& p = o.AddComponent<Probe>();
    p.rec = &rec;
    p.label = std::move(label);
    engine.EndBatch();
    return p;
  }
};

TEST_F(LifecycleTest, FullLifeInOrder) {
  SceneObject& o = Make("a");
  AddProbe(o, "a");
  Frame(0.02f);  // exactly one physics step
  engine.Destroy(o);
  rec("destroy requested");
  Frame(0.001f);  // no physics step in this frame
  EXPECT_EQ(rec.events, (std::vector<std::string>{
                            "a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate",
                            "destroy requested", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, DisabledBehaviourGetsNoFrameCallsAndNoStart) {
  SceneObject& o = Make();
  Probe& p = AddProbe(o, "p");
  p.SetEnabled(false);
  rec.Clear();
  Frames(2, 0.02f);
  EXPECT_TRUE(rec.events.empty());
  p.SetEnabled(true);
  Frame(0.02f);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"p.OnEnable", "p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
}

// An object made during Update starts before its own first frame call, in
// the next frame, and its first FixedUpdate comes after its Start.
struct Spawner : Behaviour {
  Recorder* rec = nullptr;
  bool done = false;
  void Update() override {
    if (done) return;
    done = true;
    engine().BeginBatch();
    auto& p = engine().CreateObject("child").AddComponent<Probe>();
    p.rec = rec;
    p.label = "c";
    engine().EndBatch();
  }
};

TEST_F(LifecycleTest, ObjectMadeDuringFrameStartsBeforeItsFirstCall) {
  Make("spawner").AddComponent<Spawner>().rec = &rec;
  Frame(0.01f);  // spawns; no physics step yet
  EXPECT_EQ(rec.events, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  rec.Clear();
  Frame(0.01f);  // time 0.02: one physics step
  EXPECT_EQ(rec.events, (std::vector<std::string>{"c.Start", "c.FixedUpdate", "c.Update", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingParentCascadesAndReactivatingRestores) {
  SceneObject& parent = Make("parent");
  SceneObject& child = Make("child", &parent.transform());
  AddProbe(child, "c");
  Frame(0.001f);  // frames too short for a physics step
  rec.Clear();
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  Frame(0.001f);
  parent.SetActive(true);
  Frame(0.001f);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"c.OnDisable", "c.OnEnable", "c.Update", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectWakesWhenActivated) {
  SceneObject& o = Make();
  o.SetActive(false);
  AddProbe(o, "p");
  Frame();
  EXPECT_TRUE(rec.events.empty());
  o.SetActive(true);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
}

TEST_F(LifecycleTest, ComponentLookupWalksActiveDescendantsDepthFirst) {
  SceneObject& root = Make("root");
  SceneObject& a = Make("a", &root.transform());
  SceneObject& a1 = Make("a1", &a.transform());
  SceneObject& b = Make("b", &root.transform());
  Probe& inA1 = AddProbe(a1, "a1");
  Probe& inB = AddProbe(b, "b");
  EXPECT_EQ(root.GetComponentInChildren<Probe>(), &inA1);
  a.SetActive(false);
  EXPECT_EQ(root.GetComponentInChildren<Probe>(), &inB);
  EXPECT_EQ(root.GetComponentInChildren<Probe>(true), &inA1);
  EXPECT_EQ(a1.GetComponentInParent<Transform>(), &a1.transform());
  std::vector<Probe*> all;
  root.GetComponentsInChildren(all, true);
  EXPECT_EQ(all, (std::vector<Probe*>{&inA1, &inB}));
}

// Behaviours that override no frame call never enter the frame lists.
struct Idle : Behaviour {};
TEST_F(LifecycleTest, CallbackMaskFollowsOverrides) {
  EXPECT_EQ(CallbackMaskOf<Idle>(), 0u);
  EXPECT_EQ(CallbackMaskOf<Probe>(), unsigned{Behaviour::kAll});
  EXPECT_EQ(CallbackMaskOf<Spawner>(), unsigned{Behaviour::kUpdate});
}

}  // namespace
}  // namespace nox::test
