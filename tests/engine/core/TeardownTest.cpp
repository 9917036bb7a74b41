#include <algorithm>

#include "support/EngineTest.h"

namespace nox::test {
namespace {

// Counts frame calls, so a behaviour left queued after its scene is freed shows.
struct Counter : Behaviour {
  explicit Counter(Recorder* r = nullptr) : rec(r) {}
  Recorder* rec;
  void Awake() override { Note("Awake"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Note(const char* what) {
    if (rec) (*rec)(sceneObject().name + "." + what);
  }
};

// Makes an object while it is being removed, as an effect spawned on death would.
struct MakesOnDestroy : Behaviour {
  Recorder* rec = nullptr;
  int depth = 1;  // how many generations keep making one more
  bool asChild = false;
  void OnDestroy() override {
    if (depth <= 0) return;
    SceneObject& o = engine().CreateObject("made", asChild ? &transform() : nullptr);
    o.AddComponent<Counter>(rec);
    auto& next = o.AddComponent<MakesOnDestroy>();
    next.rec = rec;
    next.depth = depth - 1;
  }
};

struct MakesOnDisable : Behaviour {
  Recorder* rec = nullptr;
  void OnDisable() override { engine().CreateObject("made").AddComponent<Counter>(rec); }
};

TEST_F(EngineTest, ObjectsMadeWhileASceneUnloadsGoWithItAfterTheirOwnCallbacks) {
  for (bool onDisable : {false, true}) {
    rec.Clear();
    Scene& level = engine.CreateScene("Level");
    engine.SetActiveScene(level);
    SceneObject& o = Make("dying");
    if (onDisable) o.AddComponent<MakesOnDisable>().rec = &rec;
    else o.AddComponent<MakesOnDestroy>().rec = &rec;
    Scene& other = engine.CreateScene("Other");
    engine.UnloadScene(level);
    engine.SetActiveScene(other);
    Frames(2);  // a behaviour left queued would be started from freed memory here
    EXPECT_EQ(rec.events, (std::vector<std::string>{"made.Awake", "made.OnDestroy"})) << onDisable;
    EXPECT_EQ(engine.FindObject("made"), nullptr);
    EXPECT_EQ(other.objectCount(), 0u);
    engine.UnloadScene(other);
  }
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(EngineTest, EndlessMakingDuringTeardownEndsWithOneError) {
  auto& maker = Make("dying").AddComponent<MakesOnDestroy>();
  maker.depth = 1000;
  engine.CreateScene("Next");
  engine.UnloadScene(engine.activeScene());
  Frames(2);
  EXPECT_EQ(Errors(), 1u);
  EXPECT_EQ(engine.FindObject("made"), nullptr);
}

TEST_F(EngineTest, ObjectsMadeWhileTheEngineClosesDoNotOutliveIt) {
  auto engine2 = std::make_unique<Engine>();
  engine2->CreateObject("dying").AddComponent<MakesOnDestroy>().rec = &rec;
  engine2->CreateObject("kept").AddComponent<MakesOnDestroy>().rec = &rec;
  engine2->DontDestroyOnLoad(*engine2->FindObject("kept"));
  engine2.reset();
  EXPECT_EQ(rec.events, (std::vector<std::string>{"made.Awake", "made.OnDestroy", "made.Awake", "made.OnDestroy"}));
}

// Moves its child to another parent while its own object is being removed.
struct GivesChildAway : Behaviour {
  Transform* child = nullptr;
  Transform* heir = nullptr;
  void OnDestroy() override { child->SetParent(heir); }
};

TEST_F(EngineTest, ReparentingAroundADyingObjectIsRefusedWithOneError) {
  SceneObject& parent = Make("parent");
  parent.AddComponent<MakesOnDestroy>().asChild = true;  // a child made under the dying parent
  Frame();
  engine.Destroy(parent);
  Frame();
  EXPECT_EQ(Errors(), 1u);
  SceneObject* made = engine.FindObject("made");
  ASSERT_NE(made, nullptr);  // refused as a child, it lives on as a root
  EXPECT_EQ(made->transform().parent(), nullptr);
  engine.Destroy(*made);
  Frame();

  SceneObject& dying = Make("dying");
  SceneObject& child = Make("child", &dying.transform());
  SceneObject& heir = Make("heir");
  auto& giver = dying.AddComponent<GivesChildAway>();
  giver.child = &child.transform();
  giver.heir = &heir.transform();
  Ref<SceneObject> childRef(child);
  engine.Destroy(dying);
  Frame();
  EXPECT_EQ(Errors(), 2u);  // one more, for the refused move
  EXPECT_FALSE(childRef);  // the child went with its parent
  EXPECT_EQ(heir.transform().childCount(), 0);
}

// Unloads the scene it lives in from its frame call, as a "quit to menu" button would.
struct UnloadsOwnScene : Behaviour {
  void Update() override { engine().UnloadScene(sceneObject().scene()); }
};

TEST_F(EngineTest, UnloadFromACallbackWaitsForTheFrameEnd) {
  Scene& level = engine.CreateScene("Level");
  engine.SetActiveScene(level);
  Make("quitter").AddComponent<UnloadsOwnScene>();
  for (int i = 0; i < 8; ++i) Make("other").AddComponent<Counter>(&rec);
  Frame();
  EXPECT_EQ(engine.scenes().size(), 1u);  // the level went at the frame's end
  EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "other.Update"), 8);
  EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "other.OnDestroy"), 8);
  rec.Clear();
  Frame();
  EXPECT_TRUE(rec.events.empty());
  EXPECT_EQ(Errors(), 0u);
}

}  // namespace
}  // namespace nox::test
