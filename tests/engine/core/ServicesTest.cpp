/*
 * Checks small engine parts that game code calls directly: seeded random numbers, key and pointer
 * state fed from a script, callback lists and the log. Only the input test runs frames, since key
 * edges last for one frame; the others build their objects on the spot.
 */
#include "engine/core/Callbacks.h"
#include "support/EngineTest.h"

namespace nox::test {
namespace {

TEST(RandomTest, SeededSequencesRepeatAndStayInRange) {
  Random a(7), b(7);
  for (int i = 0; i < 1000; ++i) {
    int r = a.Range(0, 360);
    EXPECT_EQ(r, b.Range(0, 360));
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 360);
    float f = a.Range(-2.0f, 5.0f);
    // b makes the same draws as a, here and below, so both sequences are still in step when the
    // next round compares them.
    b.Range(-2.0f, 5.0f);
    EXPECT_GE(f, -2.0f);
    EXPECT_LE(f, 5.0f);
    EXPECT_LE(a.insideUnitSphere().magnitude(), 1.0f);
    EXPECT_NEAR(a.onUnitSphere().magnitude(), 1.0f, 1e-5f);
    EXPECT_LE(a.insideUnitCircle().magnitude(), 1.0f);
    b.insideUnitSphere();
    b.onUnitSphere();
    b.insideUnitCircle();
  }
  // An integer range leaves its upper end out, so an empty or reversed one gives the lower bound
  // back.
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(5, 2), 5);
}

TEST_F(EngineTest, KeyAndPointerEdgesLastOneFrame) {
  ScriptedInput script;
  // Key puts a press and a release into frame 1, so Q reads as pressed in that frame yet not as
  // held. W is pressed in frame 2 and released in frame 3.
  script.Key(1, KeyCode::Q).KeyDown(2, KeyCode::W).KeyUp(3, KeyCode::W).PointerDown(2, {10, 20}).PointerUp(3, {30, 40});
  engine.input().SetSource(&script);
  Frame();
  EXPECT_TRUE(engine.input().GetKeyDown(KeyCode::Q));
  EXPECT_FALSE(engine.input().GetKey(KeyCode::Q));
  Frame();
  EXPECT_FALSE(engine.input().GetKeyDown(KeyCode::Q));
  EXPECT_TRUE(engine.input().GetKeyDown(KeyCode::W));
  EXPECT_TRUE(engine.input().GetMouseButtonDown(0));
  EXPECT_EQ(engine.input().mousePosition(), Vector2(10, 20));
  Frame();
  EXPECT_TRUE(engine.input().GetKeyUp(KeyCode::W));
  EXPECT_FALSE(engine.input().GetKey(KeyCode::W));
  EXPECT_TRUE(engine.input().GetMouseButtonUp(0));
  EXPECT_FALSE(engine.input().GetMouseButton(0));
  EXPECT_EQ(KeyCodeFromName("q"), KeyCode::Q);
  EXPECT_EQ(KeyCodeFromName("Space"), KeyCode::Space);
  EXPECT_EQ(KeyCodeFromName("F12"), KeyCode::F12);
  EXPECT_EQ(KeyCodeFromName("Nope"), std::nullopt);
  EXPECT_EQ(KeyCodeName(KeyCode::W), "W");
}

TEST(CallbacksTest, AnEventListRemovesOneCallbackByTheHandleFromAddingIt) {
  std::vector<int> order;
  EventList list;
  EventList::Handle first = list.AddListener([&] { order.push_back(1); });
  // Declared before the listener is added, because the callback captures it by reference and reads
  // the handle only when invoked.
  EventList::Handle second = 0;
  second = list.AddListener([&] {
    order.push_back(2);
    list.RemoveListener(second);  // still runs this once; gone from the next call
  });
  list.AddListener([&] { order.push_back(3); });
  EXPECT_EQ(list.AddListener(nullptr), 0u);
  list.Invoke();
  list.RemoveListener(first);
  list.RemoveListener(first);  // already gone
  list.RemoveListener(0);
  list.Invoke();
  // The first call gives 1, 2, 3; with both handles removed, the second gives only 3.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 3}));
  EXPECT_EQ(list.size(), 1u);
}

TEST(CallbacksTest, ListsAndMulticastsCallInOrderAndSurviveChangesDuringCalls) {
  std::vector<int> order;
  EventList list;
  list.AddListener([&] { order.push_back(1); });
  list.AddListener([&] {
    order.push_back(2);
    list.RemoveAllListeners();  // safe while the list is being invoked
  });
  list.AddListener(nullptr);  // an empty callback is never added
  list.Invoke();
  list.Invoke();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));

  Multicast<float> damage;
  std::vector<float> seen;
  auto first = damage.Subscribe([&](float d) { seen.push_back(d); });
  damage += [&](float d) { seen.push_back(d * 10); };
  damage.Invoke(1.5f);
  damage.Unsubscribe(first);
  damage.Invoke(2.0f);
  // 1.5 reaches both callbacks, as 1.5 and 15; once the first has left, 2 gives only 20.
  EXPECT_EQ(seen, (std::vector<float>{1.5f, 15.0f, 20.0f}));

  Action empty;
  InvokeAction(empty);  // never invoked, never throws
}

TEST(LogTest, KeepsEntriesForTests) {
  Log log;
  log.capacity = 2;
  log.Info("a");
  log.Error("Test : b");
  log.Warning("c");
  // With a capacity of 2 the third entry pushes out the oldest, so only b and c remain.
  EXPECT_EQ(log.entries().size(), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Test : "));
  EXPECT_EQ(log.Count(LogLevel::Info), 0u);
}

}  // namespace
}  // namespace nox::test
