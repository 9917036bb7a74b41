#include <new>
#include <vector>

#include "support/EngineTest.h"

namespace nox::test {
namespace {

struct Tag : Behaviour {};

// Asks for its object's removal and keeps going, as game code does.
struct SelfRemover : Behaviour {
  bool ranAfterRequest = false;
  void Update() override {
    engine().Destroy(sceneObject());
    ranAfterRequest = sceneObject().name == "victim";
  }
};

TEST_F(EngineTest, RemovalWaitsForEndOfFrameThenReferencesReadEmpty) {
  SceneObject& o = Make("victim");
  auto& r = o.AddComponent<SelfRemover>();
  Ref<SceneObject> objRef(o);
  Ref<SelfRemover> compRef(r);
  Frame();
  EXPECT_FALSE(objRef);
  EXPECT_FALSE(compRef);
  EXPECT_EQ(objRef.get(), nullptr);
  EXPECT_EQ(engine.activeScene().objectCount(), 0u);
}

TEST_F(EngineTest, TargetExistsUntilTheFrameEnds) {
  SceneObject& o = Make("victim");
  Ref<SceneObject> ref(o);
  engine.Destroy(o);
  EXPECT_TRUE(ref);  // the code after the request still sees it
  Frame();
  EXPECT_FALSE(ref);
}

TEST_F(EngineTest, EmptyReferencesCompareEqual) {
  SceneObject& a = Make("a");
  SceneObject& b = Make("b");
  Ref<SceneObject> ra(a), rb(b), never;
  EXPECT_NE(ra, rb);
  engine.Destroy(a);
  engine.Destroy(b);
  Frame();
  EXPECT_EQ(ra, rb);
  EXPECT_EQ(ra, never);
  EXPECT_TRUE(ra == nullptr);
}

// A reference names its own target only, never a later object made where
// the destroyed one lay, whichever way it is asked.
TEST(RefTest, ANewObjectAtADestroyedOnesAddressIsNotItsReferencesTarget) {
  alignas(Tag) unsigned char room[sizeof(Tag)];
  Tag* first = ::new (room) Tag;
  Ref<Tag> old(first);
  EXPECT_TRUE(old.Is(first));
  EXPECT_TRUE(old.IsExisting(first));
  first->~Tag();
  Tag* second = ::new (room) Tag;
  ASSERT_EQ(static_cast<void*>(first), static_cast<void*>(second));
  Ref<Tag> now(second);
  EXPECT_FALSE(old.Is(second));
  EXPECT_FALSE(old.IsExisting(second));
  EXPECT_TRUE(now.Is(second));
  EXPECT_TRUE(now.IsExisting(second));
  second->~Tag();
}

TEST_F(EngineTest, ListsMayKeepDeadEntries) {
  std::vector<Ref<Tag>> list;
  for (int i = 0; i < 3; ++i) list.emplace_back(Make().AddComponent<Tag>());
  engine.Destroy(list[1]->sceneObject());
  Frame();
  EXPECT_TRUE(list[0]);
  EXPECT_FALSE(list[1]);
  EXPECT_TRUE(list[2]);
}

// Is(p) answers as get() == p does, also for a dead entry whose address a
// newer target took (the allocator hands a freed block out again at once;
// AddressSanitizer holds freed blocks back, and then only the rest is checked).
TEST_F(EngineTest, AReferenceIsItsTargetOnlyWhileItExists) {
  Tag& a = Make("a").AddComponent<Tag>();
  Tag& b = Make("b").AddComponent<Tag>();
  Ref<Tag> ra(a), never;
  EXPECT_TRUE(ra.Is(&a));
  EXPECT_FALSE(ra.Is(&b));
  EXPECT_FALSE(never.Is(&a));
  const void* address = &a;
  engine.Destroy(a.sceneObject());
  EXPECT_TRUE(ra.Is(&a));  // until the frame ends
  Frame();
  EXPECT_FALSE(ra.Is(&b));
  std::vector<Tag*> made;
  for (int i = 0; i < 64 && (made.empty() || made.back() != address); ++i) made.push_back(&Make().AddComponent<Tag>());
  if (made.back() == address) {
    EXPECT_EQ(ra.get(), nullptr);
    EXPECT_FALSE(ra.Is(made.back()));
  }
}

TEST_F(EngineTest, RemovingAnObjectRemovesItsSubtree) {
  SceneObject& root = Make("root");
  SceneObject& child = Make("child", &root.transform());
  SceneObject& grandchild = Make("grandchild", &child.transform());
  SceneObject& other = Make("other");
  Ref<SceneObject> c(child), g(grandchild), keep(other);
  engine.Destroy(root);
  Frame();
  EXPECT_FALSE(c);
  EXPECT_FALSE(g);
  EXPECT_TRUE(keep);
}

TEST_F(EngineTest, RemovingAChildDetachesItFromItsParent) {
  SceneObject& root = Make("root");
  SceneObject& child = Make("child", &root.transform());
  engine.Destroy(child);
  Frame();
  EXPECT_EQ(root.transform().childCount(), 0);
}

TEST_F(EngineTest, DelayedRemovalHappensAtTheFirstFrameEndPastTheDelay) {
  SceneObject& fx = Make("effect");
  Ref<SceneObject> ref(fx);
  engine.Destroy(fx, 5.0f);
  Frames(49, 0.1f);
  EXPECT_TRUE(ref);
  Frame(0.1f);  // t = 5.0
  EXPECT_FALSE(ref);
}

TEST_F(EngineTest, RemovingOneComponentKeepsTheObject) {
  SceneObject& o = Make();
  Tag& t = o.AddComponent<Tag>();
  Ref<Tag> ref(t);
  engine.Destroy(t);
  EXPECT_EQ(o.GetComponent<Tag>(), &t);
  Frame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(o.GetComponent<Tag>(), nullptr);
  engine.Destroy(o.transform());  // refused and logged, never crashes
  Frame();
  EXPECT_EQ(Errors(), 1u);
}

TEST_F(EngineTest, ReferenceOutlivingItsEngineStaysSafe) {
  Ref<SceneObject> survivor;
  {
    Engine e;
    survivor = Ref<SceneObject>(e.CreateObject("x"));
    EXPECT_TRUE(survivor);
  }
  EXPECT_FALSE(survivor);
}

// Life blocks are recycled once nothing refers to them: a reference kept past
// its target's removal holds its block, so objects made after it never share
// it, while blocks nobody holds serve the next objects.
TEST_F(EngineTest, AKeptReferenceStaysEmptyWhileLaterObjectsComeAndGo) {
  SceneObject& first = Make("first");
  Ref<SceneObject> kept(first);
  Ref<Tag> keptTag(first.AddComponent<Tag>());
  engine.Destroy(first);
  Frame();
  std::vector<Ref<SceneObject>> later;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 50; ++i) {
      SceneObject& o = Make("later");
      o.AddComponent<Tag>();
      later.emplace_back(o);
      engine.Destroy(o);
    }
    for (const Ref<SceneObject>& r : later) EXPECT_TRUE(r);  // alive until the frame ends
    Frame();
    for (const Ref<SceneObject>& r : later) EXPECT_FALSE(r);
    later.clear();
    EXPECT_FALSE(kept);
    EXPECT_TRUE(kept.destroyed());
    EXPECT_FALSE(keptTag);
  }
  SceneObject& fresh = Make("fresh");
  Ref<SceneObject> freshRef(fresh);
  EXPECT_TRUE(freshRef);
  EXPECT_NE(freshRef, kept);
  EXPECT_FALSE(kept);
}

TEST_F(EngineTest, KeepAliveObjectsSurviveSceneUnload) {
  Scene& first = engine.activeScene();
  SceneObject& manager = Make("manager");
  SceneObject& child = Make("child", &manager.transform());
  SceneObject& level = Make("level");
  engine.DontDestroyOnLoad(child);  // moves the whole root
  Ref<SceneObject> m(manager), l(level);
  Scene& next = engine.CreateScene("next");
  engine.SetActiveScene(next);
  engine.UnloadScene(first);
  EXPECT_TRUE(m);
  EXPECT_FALSE(l);
  EXPECT_EQ(&manager.scene(), &engine.keepAliveScene());
}

}  // namespace
}  // namespace nox::test

namespace nox::test {
namespace {

struct Marker : Behaviour {};
struct Other : Behaviour {};
struct Special : Marker {};

// Lookups are remembered per object; adding or removing a component must
// make the next lookup walk the components again.
TEST_F(EngineTest, ComponentLookupsFollowAddsAndRemovals) {
  SceneObject& o = Make("o");
  o.AddComponent<Other>();
  EXPECT_EQ(o.GetComponent<Marker>(), nullptr);
  auto& special = o.AddComponent<Special>();
  EXPECT_EQ(o.GetComponent<Marker>(), &special);  // found through its base
  EXPECT_NE(o.GetComponent<Other>(), nullptr);
  EXPECT_EQ(o.GetComponent<Marker>(), &special);
  auto& plain = o.AddComponent<Marker>();
  EXPECT_EQ(o.GetComponent<Marker>(), &special);  // the first one still wins
  engine.Destroy(special);
  EXPECT_EQ(o.GetComponent<Marker>(), &special);  // until the frame ends
  Frame();
  EXPECT_EQ(o.GetComponent<Marker>(), &plain);
  engine.Destroy(plain);
  Frame();
  EXPECT_EQ(o.GetComponent<Marker>(), nullptr);
}

}  // namespace
}  // namespace nox::test
