#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/EngineTest.h"

namespace nox::test {
namespace {

struct Small : Behaviour {
  int value = 0;
};
struct Wide : Behaviour {
  std::array<char, 200> bytes{};
};
// Too big to share a slab: comes from the heap.
struct Huge : Component {
  std::array<char, 20000> bytes{};
};
// Notes its own end, to show each component is destroyed exactly once.
struct Counted : Component {
  explicit Counted(int& ends) : ends_(&ends) {}
  ~Counted() override { ++*ends_; }
  int* ends_;
};
struct Throws : Component {
  Throws() { throw std::runtime_error("refused"); }
};

uintptr_t At(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Breaks in a run of addresses: places where the next one is not one slot
// on from the last (a new slab).
int Breaks(const std::vector<uintptr_t>& at, uintptr_t slot) {
  int n = 0;
  for (size_t i = 1; i < at.size(); ++i) n += at[i] - at[i - 1] != slot;
  return n;
}

// Made through the typed call and through the registry, as asset loading
// does: either way one class's components lie one slot apart, whatever
// other classes were made between them, and so do the objects; a run breaks
// only where a slab ends, and slabs double in size.
TEST_F(EngineTest, OneClassMadeInTurnLiesSideBySide) {
  engine.components().Register<Small>("Small");
  const std::vector<std::pair<const char*, std::function<Component&(SceneObject&)>>> ways = {
      {"typed", [](SceneObject& o) -> Component& { return o.AddComponent<Small>(); }},
      {"registry", [this](SceneObject& o) -> Component& { return o.AddComponent(engine.components().Create("Small")); }},
  };
  constexpr int kCount = 200;
  for (const auto& [way, make] : ways) {
    std::vector<SceneObject*> objects;
    std::vector<uintptr_t> smalls, wides, places;
    for (int i = 0; i < kCount; ++i) {
      SceneObject& o = Make("soldier");
      smalls.push_back(At(&make(o)));
      wides.push_back(At(&o.AddComponent<Wide>()));
      places.push_back(At(&o));
      objects.push_back(&o);
    }
    EXPECT_LE(Breaks(smalls, (sizeof(Small) + 15) / 16 * 16), 4) << way;
    EXPECT_LE(Breaks(wides, (sizeof(Wide) + 15) / 16 * 16), 6) << way;
    EXPECT_LE(Breaks(places, (sizeof(SceneObject) + 15) / 16 * 16), 8) << way;
    for (SceneObject* o : objects) engine.DestroyImmediate(*o);
  }
}

// A level made after another takes the freed slots again, lowest address
// first, so it lies as the first did and the arena holds no more memory.
TEST_F(EngineTest, FreedSlotsAreTakenAgainLowestFirst) {
  auto makeLevel = [&] {
    std::vector<Small*> made;
    for (int i = 0; i < 300; ++i) made.push_back(&Make("soldier").AddComponent<Small>());
    return made;
  };
  std::vector<Small*> first = makeLevel();
  const size_t held = engine.arena().bytesHeld();
  const size_t inUse = engine.arena().slotsInUse();
  std::vector<uintptr_t> places;
  for (Small* s : first) places.push_back(At(s));
  // Gone in an order of their own, as a frame's removals are.
  for (size_t i = first.size(); i-- > 0;)
    if (i % 2) engine.Destroy(first[i]->sceneObject());
  for (size_t i = 0; i < first.size(); i += 2) engine.Destroy(first[i]->sceneObject());
  Frame();
  EXPECT_EQ(engine.arena().slotsInUse(), inUse - 2 * first.size());

  std::vector<Small*> second = makeLevel();
  for (size_t i = 0; i < second.size(); ++i) {
    EXPECT_EQ(At(second[i]), places[i]) << i;
    EXPECT_EQ(second[i]->value, 0) << "a reused slot holds a fresh component";
  }
  EXPECT_EQ(engine.arena().bytesHeld(), held);
  EXPECT_EQ(engine.arena().slotsInUse(), inUse);
}

// Components from the arena, from the heap (too big) and made outside any
// engine are each destroyed once, and references to them read empty after.
TEST_F(EngineTest, EveryComponentIsDestroyedOnceWhereverItLives) {
  int ends = 0;
  SceneObject& o = Make();
  o.AddComponent<Counted>(ends);
  Ref<Huge> huge(&o.AddComponent<Huge>());
  auto outside = std::make_unique<Counted>(ends);
  ComponentRegistry plain;
  plain.Register<Small>("Small");
  std::unique_ptr<Component> fromPlain = plain.Create("Small");
  std::unique_ptr<Component> unattached = engine.components().Create("Small");
  EXPECT_EQ(unattached, nullptr);
  engine.components().Register<Small>("Small");
  unattached = engine.components().Create("Small");
  const size_t inUse = engine.arena().slotsInUse();
  unattached.reset();
  EXPECT_EQ(engine.arena().slotsInUse(), inUse - 1);
  outside.reset();
  fromPlain.reset();
  EXPECT_EQ(engine.arena().slotsInUse(), inUse - 1);
  EXPECT_EQ(ends, 1);
  engine.DestroyImmediate(o);
  EXPECT_EQ(ends, 2);
  EXPECT_FALSE(huge);
}

// A constructor that throws gives its slot back at once.
TEST_F(EngineTest, AComponentThatFailsToConstructHoldsNoSlot) {
  SceneObject& o = Make();
  o.AddComponent<Small>();
  const size_t inUse = engine.arena().slotsInUse();
  EXPECT_THROW(o.AddComponent<Throws>(), std::runtime_error);
  EXPECT_EQ(engine.arena().slotsInUse(), inUse);
  EXPECT_EQ(o.components().size(), 1u);
}

// A component made by an engine's registry and kept past the engine is
// still destroyed safely; its slab goes with it (the sanitizer build
// checks nothing is touched after it is freed, and nothing leaks).
TEST(ObjectArenaLifetime, AComponentKeptPastItsEngineIsFreedWithItsSlab) {
  int ends = 0;
  std::unique_ptr<Component> kept, keptToo;
  {
    Engine e;
    e.components().Register<Small>("Small");
    kept = e.components().Create("Small");
    keptToo = std::unique_ptr<Component>(ObjectArena::Make<Counted>(e.arena().PoolFor<Counted>(), ends));
    e.CreateObject().AddComponent<Counted>(ends);
  }
  EXPECT_EQ(ends, 1);
  kept.reset();
  keptToo.reset();
  EXPECT_EQ(ends, 2);
}

#ifdef __SANITIZE_ADDRESS__
// A freed slot is poisoned, so the sanitizer still catches a read through a
// pointer kept past its component's end.
TEST(ObjectArenaDeathTest, AFreedSlotCannotBeRead) {
  EXPECT_DEATH(
      {
        Engine e;
        SceneObject& o = e.CreateObject();
        Small* kept = &o.AddComponent<Small>();
        e.DestroyImmediate(o);
        volatile int read = kept->value;
        (void)read;
      },
      "use-after-poison");
}
#endif

}  // namespace
}  // namespace nox::test
