#include <string>
#include <vector>

#include "game/player/AnimatorListener.h"
#include "support/EngineTest.h"

namespace nox::test {
namespace {

class AnimatorListenerTest : public EngineTest {
 protected:
  Key_Event Entry(std::string name, std::string label) {
    Key_Event e;
    e.eventName = std::move(name);
    e.callback.AddListener([this, label] { rec(label); });
    return e;
  }
  Recorder rec;
};

TEST_F(AnimatorListenerTest, EveryEntryOfTheNameFiresInListOrder) {
  auto& l = Make().AddComponent<AnimatorListener>();
  EXPECT_EQ(Key_Event{}.eventName, "event");
  l.events.push_back(Entry("event", "first"));
  l.events.push_back(Entry("shot", "shot"));
  l.events.push_back(Entry("event", "second"));
  l.events.push_back(Key_Event{});  // no callback set
  EXPECT_TRUE(l.Call("OnAnimationEvent", std::string("event")));
  EXPECT_EQ(rec.events, (std::vector<std::string>{"first", "second"}));
  rec.Clear();
  l.OnAnimationEvent("Event");
  l.OnAnimationEvent("missing");
  EXPECT_TRUE(rec.events.empty());
}

TEST_F(AnimatorListenerTest, SetParentNullDetachesKeepingWorldPosition) {
  auto& l = Make().AddComponent<AnimatorListener>();
  Transform& parent = Make("hand").transform();
  parent.SetPosition({1, 2, 3});
  parent.SetEulerAngles({0, 90, 0});
  Transform& gun = Make("gun", &parent).transform();
  gun.SetLocalPosition({0, 0, 1});
  const Vector3 before = gun.position();
  EXPECT_TRUE(l.Call("SetParentNull", RefBase(&gun)));
  EXPECT_EQ(gun.parent(), nullptr);
  EXPECT_EQ(gun.position(), before);

  Transform& other = Make("other", &parent).transform();
  EXPECT_TRUE(l.Call("SetParentNull", RefBase(&other.sceneObject())));
  EXPECT_EQ(other.parent(), nullptr);
  EXPECT_TRUE(l.Call("SetParentNull", RefBase()));
  EXPECT_FALSE(l.Call("Unknown", {}));
}

}  // namespace
}  // namespace nox::test
