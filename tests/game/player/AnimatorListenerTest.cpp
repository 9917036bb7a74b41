/*
 * Checks the component that turns animation events into callbacks and detaches objects from their
 * parents. The first two tests call its methods directly or by name, as an event would, and the
 * last plays a real clip so that the events travel through the Animator. Fired callbacks leave
 * their labels in a shared recorder, which shows both which entries ran and in what order.
 */
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "game/player/AnimatorListener.h"
#include "support/EngineTest.h"

namespace nox::test {
namespace {

class AnimatorListenerTest : public EngineTest {
 protected:
  Key_Event Entry(std::string name, std::string label) {
    // The label is captured by value because the callback outlives this call; the recorder is
    // reached through the fixture.
    Key_Event e;
    e.eventName = std::move(name);
    e.callback.AddListener([this, label] { rec(label); });
    return e;
  }
  Recorder rec;
};

TEST_F(AnimatorListenerTest, EveryEntryOfTheNameFiresInListOrder) {
  auto& l = Make().AddComponent<AnimatorListener>();
  // The default name matters below: the entry without a callback also matches "event", and calling
  // it must do no harm.
  EXPECT_EQ(Key_Event{}.eventName, "event");
  l.events.push_back(Entry("event", "first"));
  l.events.push_back(Entry("shot", "shot"));
  l.events.push_back(Entry("event", "second"));
  l.events.push_back(Key_Event{});  // no callback set
  EXPECT_TRUE(l.Call("OnAnimationEvent", std::string("event")));
  EXPECT_EQ(rec.events, (std::vector<std::string>{"first", "second"}));
  rec.Clear();
  // Names match exactly, including case, and an unmatched name is ignored.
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
  // Under a moved and turned parent the local and world positions differ, so merely dropping the
  // parent would leave the gun at (0, 0, 1) and fail the comparison.
  gun.SetLocalPosition({0, 0, 1});
  const Vector3 before = gun.position();
  EXPECT_TRUE(l.Call("SetParentNull", RefBase(&gun)));
  EXPECT_EQ(gun.parent(), nullptr);
  EXPECT_EQ(gun.position(), before);

  Transform& other = Make("other", &parent).transform();
  // The reference may hold a scene object as well as a transform.
  EXPECT_TRUE(l.Call("SetParentNull", RefBase(&other.sceneObject())));
  EXPECT_EQ(other.parent(), nullptr);
  // An empty reference still counts as a handled call; only an unknown method name returns false.
  EXPECT_TRUE(l.Call("SetParentNull", RefBase()));
  EXPECT_FALSE(l.Call("Unknown", {}));
}

// A one-state controller whose clip raises the given events.
std::shared_ptr<AnimatorController> ControllerRaising(std::vector<AnimationEvent> events) {
  auto clip = std::make_shared<AnimationClip>();
  clip->length = 1.0f;
  clip->events = std::move(events);
  auto c = std::make_shared<AnimatorController>();
  c->states = {{"shoot", clip, 1.0f}};
  return c;
}

TEST_F(AnimatorListenerTest, ClipEventsPlayedOnTheObjectReachTheRelay) {
  SceneObject& body = Make("body");
  Transform& gun = Make("gun", &body.transform()).transform();
  auto& animator = body.AddComponent<Animator>();
  auto& l = body.AddComponent<AnimatorListener>();
  l.events.push_back(Entry("shot", "shot"));
  animator.SetRuntimeAnimatorController(ControllerRaising({
      {0.1f, "OnAnimationEvent", AnimationEventArg::String, "shot", 0, 0},
      {0.2f, "SetParentNull", AnimationEventArg::Transform, "gun", 0, 0},
  }));
  // Six steps of 0.05 s pass the events at 0.1 and 0.2 s but stay well inside the 1 s clip, so
  // neither can come round twice.
  engine.RunSeconds(0.3f, 0.05f);
  EXPECT_EQ(rec.events, std::vector<std::string>{"shot"});
  EXPECT_EQ(gun.parent(), nullptr);
  EXPECT_EQ(engine.log().Count(LogLevel::Warning), 0u);
}

}  // namespace
}  // namespace nox::test
