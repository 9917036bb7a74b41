/*
 * Drives an Animator through engine frames over small controllers built in memory, and checks the
 * resulting states, bone poses, events, root motion and hand goals. A test builds a controller,
 * has Figure put an animator and one child bone on a new object, sets parameters, and then runs
 * frames; the evaluation in each frame takes transitions, advances the state time and writes the
 * pose. Conditions and transitions refer to parameters and states by index, so the order in which
 * they are added matters. Steps are mostly given explicitly so that expected times and positions
 * can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/animation/AnimationFiles.h"
#include "engine/animation/Animator.h"
#include "engine/animation/RigBuilder.h"
#include "engine/animation/RigRenderer.h"
#include "engine/core/FieldVisitor.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineTest.h"
#include "support/Files.h"

namespace nox {
namespace {

using test::kFrame;

// The length is given separately from the keys, so a curve with a single key at 0 can still make a
// 1 s loop.
std::shared_ptr<AnimationClip> Clip(float length, bool loop, BoneCurve curve) {
  auto c = std::make_shared<AnimationClip>();
  c->path = "clip";
  c->length = length;
  c->loop = loop;
  c->curves.push_back(std::move(curve));
  return c;
}

// Moves "Arm" along +x by one unit per second of the clip.
std::shared_ptr<AnimationClip> Slide(float length, bool loop, float scale = 1.0f) {
  BoneCurve c;
  c.bone = "Arm";
  // With the last key at length * scale, scale is the speed: 0 holds x at 0 while still giving the
  // bone a pose, and 5 reaches x = 0.5 after 0.1 s.
  c.position = {{0.0f, Vector3(0, 0, 0)}, {length, Vector3(length * scale, 0, 0)}};
  return Clip(length, loop, c);
}

// Returns the parameter's index, which is what a condition stores. The value starts at 0, so
// triggers and bools begin unset.
int AddParameter(AnimatorController& c, std::string name, AnimatorParameterType type) {
  c.parameters.push_back({std::move(name), type, 0.0f});
  return static_cast<int>(c.parameters.size() - 1);
}

// These controllers name no default state, and the animator starts in the first state added.
void AddState(AnimatorController& c, std::string name, std::shared_ptr<AnimationClip> clip) {
  c.states.push_back({std::move(name), AssetRef<AnimationClip>(std::move(clip)), 1.0f});
}

// Leaves the duration at its default, with which the switch is complete in the frame that takes
// it; a test that wants a fade sets the duration itself.
AnimatorTransition On(int from, int to, int parameter, AnimatorConditionMode mode = AnimatorConditionMode::If) {
  AnimatorTransition t;
  t.from = from;
  t.to = to;
  t.conditions.push_back({parameter, mode, 0.0f});
  return t;
}

class AnimatorTest : public test::EngineTest {
 protected:
  // idle (holds "Arm" at x = 0) and shot (slides it 1 unit per second over 1 s).
  std::shared_ptr<AnimatorController> ShotController() {
    auto c = std::make_shared<AnimatorController>();
    c->path = "shot.controller";
    int shot = AddParameter(*c, "shot", AnimatorParameterType::Trigger);
    AddParameter(*c, "movement", AnimatorParameterType::Bool);
    AddState(*c, "idle", Slide(1.0f, true, 0.0f));
    AddState(*c, "shot", Slide(1.0f, false));
    c->transitions.push_back(On(AnimatorTransition::kAnyState, 1, shot));
    AnimatorTransition back;
    back.from = 1;
    back.to = 0;
    // This transition has no condition: reaching the end of the 1 s clip is enough to leave.
    back.hasExitTime = true;
    back.exitTime = 1.0f;
    c->transitions.push_back(back);
    return c;
  }

  // Each call points arm at the new figure's bone, so a test with two figures must save the first
  // pointer before making the second.
  Animator& Figure(std::shared_ptr<AnimatorController> controller, std::string name = "Figure") {
    SceneObject& root = Make(name);
    // The name must match the bone named in the curves, or the clips would have nothing to pose.
    arm = &Make("Arm", &root.transform()).transform();
    Animator& a = root.AddComponent<Animator>();
    a.SetRuntimeAnimatorController(AssetRef<AnimatorController>(std::move(controller)));
    return a;
  }

  Transform* arm = nullptr;
};

TEST_F(AnimatorTest, TriggerTakesTheTransitionAndPosesTheNewClip) {
  Animator& a = Figure(ShotController());
  Frames(3, 0.125f);
  EXPECT_EQ(a.currentStateName(), "idle");
  EXPECT_NEAR(arm->localPosition().x, 0.0f, 1e-5f);

  a.SetTrigger("shot");
  // The frame that takes the transition also advances the new state by its own step, so two more
  // frames make 3 * 0.125 = 0.375.
  Frame(0.125f);
  EXPECT_EQ(a.currentStateName(), "shot");
  EXPECT_FALSE(a.GetBool("shot")) << "a taken transition consumes its trigger";
  Frames(2, 0.125f);
  EXPECT_FLOAT_EQ(a.stateTime(), 0.375f);
  EXPECT_NEAR(arm->localPosition().x, 0.375f, 1e-5f);

  // The non-looping clip holds its last pose; at its end the exit transition returns to idle.
  Frames(5, 0.125f);
  // Eighths are exact in binary, so 0.375 + 5 * 0.125 lands on 1.0 exactly. The exit is taken by
  // the following frame, which leaves this one to show the last pose.
  EXPECT_NEAR(arm->localPosition().x, 1.0f, 1e-5f);
  Frame(0.125f);
  EXPECT_EQ(a.currentStateName(), "idle");
}

TEST_F(AnimatorTest, UntakenTriggerStaysSetUntilReset) {
  auto c = ShotController();
  c->transitions.erase(c->transitions.begin());  // nothing tests "shot" now
  Animator& a = Figure(c);
  a.SetTrigger("shot");
  // Evaluations alone do not clear a trigger; it takes a transition that uses it, or ResetTrigger.
  Frames(5);
  EXPECT_TRUE(a.GetBool("shot"));
  a.ResetTrigger("shot");
  EXPECT_FALSE(a.GetBool("shot"));
}

TEST_F(AnimatorTest, TriggersSetAndClearedInOneFrameLeaveOnlyTheLastSet) {
  auto c = std::make_shared<AnimatorController>();
  int victim = AddParameter(*c, "victim_mode", AnimatorParameterType::Trigger);
  int free = AddParameter(*c, "free_mode", AnimatorParameterType::Trigger);
  AddState(*c, "free", Slide(1.0f, true, 0.0f));
  AddState(*c, "victim", Slide(1.0f, true, 0.0f));
  c->transitions.push_back(On(AnimatorTransition::kAnyState, 1, victim));
  c->transitions.push_back(On(AnimatorTransition::kAnyState, 0, free));
  Animator& a = Figure(c);
  a.SetTrigger("victim_mode");
  Frame();
  ASSERT_EQ(a.currentStateName(), "victim");

  // Switch to one mode and straight back within the same frame.
  a.ResetTrigger("free_mode");
  // This set is undone by the next line before any evaluation sees it, so the coming frame finds
  // free_mode alone.
  a.SetTrigger("victim_mode");
  a.ResetTrigger("victim_mode");
  a.SetTrigger("free_mode");
  EXPECT_FALSE(a.GetBool("victim_mode"));
  EXPECT_TRUE(a.GetBool("free_mode"));

  Frame();
  EXPECT_EQ(a.currentStateName(), "free");
  EXPECT_FALSE(a.GetBool("free_mode"));
  // A victim_mode still pending would fire in these frames, since its transition can start from
  // any state, "free" included.
  Frames(3);
  EXPECT_EQ(a.currentStateName(), "free") << "victim_mode never fired";
}

TEST_F(AnimatorTest, BoolConditionsAndCrossFadeBlendThePoses) {
  auto c = std::make_shared<AnimatorController>();
  int movement = AddParameter(*c, "movement", AnimatorParameterType::Bool);
  // With one key each, the clips hold x at 0 and at 2, so the blended x gives the fade's weight
  // directly.
  BoneCurve at0{"Arm", {{0, Vector3(0, 0, 0)}}, {}, {}};
  BoneCurve at2{"Arm", {{0, Vector3(2, 0, 0)}}, {}, {}};
  AddState(*c, "idle", Clip(1.0f, true, at0));
  AddState(*c, "walk", Clip(1.0f, true, at2));
  AnimatorTransition go = On(0, 1, movement);
  go.duration = 0.2f;
  c->transitions.push_back(go);
  c->transitions.push_back(On(1, 0, movement, AnimatorConditionMode::IfNot));
  Animator& a = Figure(c);
  Frame(0.1f);

  a.SetBool("movement", true);
  // The fade's clock starts in the frame that takes the transition: 0.1 of 0.2 s is weight 0.5, so
  // x = 1, and the next frame completes it.
  Frame(0.1f);
  EXPECT_TRUE(a.isInTransition());
  EXPECT_EQ(a.nextStateName(), "walk");
  EXPECT_NEAR(arm->localPosition().x, 1.0f, 1e-4f) << "halfway through the fade";
  Frame(0.1f);
  EXPECT_FALSE(a.isInTransition());
  EXPECT_EQ(a.currentStateName(), "walk");
  EXPECT_NEAR(arm->localPosition().x, 2.0f, 1e-4f);

  a.SetBool("movement", false);
  Frame(0.1f);
  EXPECT_EQ(a.currentStateName(), "idle");
}

// A held pose is not written again, so readers keyed to the bone's version
// see no change; a pose moved by anyone else is still put back, and a
// playing clip still writes every frame.
TEST_F(AnimatorTest, HeldPoseLeavesTheBoneVersionAloneUntilItDiffers) {
  Animator& a = Figure(ShotController());
  Frame(0.125f);
  // Read after a first frame has posed the bone, so that only later writes can change it.
  const uint64_t held = arm->version();
  Frames(3, 0.125f);
  EXPECT_EQ(arm->version(), held);

  arm->SetLocalPosition({5, 0, 0});
  Frame(0.125f);
  EXPECT_EQ(arm->localPosition().x, 0.0f) << "the clip's pose is written over another writer's";

  a.SetTrigger("shot");
  Frame(0.125f);
  // "shot" moves the bone 0.125 a frame, so two frames in a row never hold the same pose and the
  // version has to change between them.
  const uint64_t moving = arm->version();
  Frame(0.125f);
  EXPECT_NE(arm->version(), moving);
  EXPECT_NEAR(arm->localPosition().x, 0.25f, 1e-5f);
}

// A channel whose keys all hold one value is not sampled each frame; the
// bone must still get the very bits sampling gives, before, between and
// after the keys.
TEST_F(AnimatorTest, HeldChannelGivesTheSampledBitsAtEveryTime) {
  const Quaternion q{0.1f, 0.2f, 0.3f, 0.93f};  // not quite unit, as keys read from a file may be
  // Negative zero compares equal to 0 but has different bits, so only a bytewise comparison
  // notices if its sign is lost.
  const Vector3 p{0.3f, -0.0f, 7.0f};
  // The keys cover 0.25 to 0.75 of a 1 s clip, leaving frames before the first key and after the
  // last.
  BoneCurve held{"Arm", {{0.25f, p}, {0.5f, p}, {0.75f, p}}, {{0.25f, q}, {0.5f, q}, {0.75f, q}}, {}};
  auto c = std::make_shared<AnimatorController>();
  AddState(*c, "hold", Clip(1.0f, false, held));
  Figure(c);
  for (int frame = 1; frame <= 24; ++frame) {
    Frame(0.05f);
    // The clip does not loop, so from frame 20 on its time stays at 1.0.
    const float t = std::min(0.05f * static_cast<float>(frame), 1.0f);
    // Normalizing a second time can still change the last bit, so the expected value must go
    // through both steps for memcmp to match.
    const Quaternion wantRotation = AnimationClip::Sample(held.rotation, t).normalized().normalized();
    const Vector3 wantPosition = AnimationClip::Sample(held.position, t);
    const Quaternion gotRotation = arm->localRotation();
    const Vector3 gotPosition = arm->localPosition();
    EXPECT_EQ(std::memcmp(&gotRotation, &wantRotation, sizeof gotRotation), 0) << "frame " << frame;
    EXPECT_EQ(std::memcmp(&gotPosition, &wantPosition, sizeof gotPosition), 0) << "frame " << frame;
  }
}

TEST_F(AnimatorTest, PlaybackSpeedScalesStateTime) {
  Animator& a = Figure(ShotController());
  a.speed = 2.0f;
  a.SetTrigger("shot");
  // The trigger is taken in the first frame, so both count: 2 frames * 0.1 s * speed 2 = 0.4.
  Frames(2, 0.1f);
  EXPECT_NEAR(a.stateTime(), 0.4f, 1e-5f);
  EXPECT_NEAR(arm->localPosition().x, 0.4f, 1e-5f);
}

TEST_F(AnimatorTest, SwappedControllerStartsFromItsDefaultStateAndValues) {
  auto host = ShotController();
  // A moving idle clip tells the host's controller apart from the animator's own, whose idle keeps
  // x at 0.
  host->states[0].clip = AssetRef<AnimationClip>(Slide(1.0f, true, 5.0f));
  Animator& a = Figure(ShotController(), "Arms");
  Transform* armsArm = arm;
  Animator& enemy = Figure(host, "Enemy");
  a.SetTrigger("shot");
  Frame(0.1f);
  ASSERT_EQ(a.currentStateName(), "shot");
  // Gives the swap a value to clear; the new controller's own value for "movement" is false.
  a.SetBool("movement", true);

  // Hands over the very same controller object, not a copy. The animator must still leave "shot"
  // and start "idle" from time 0, so 0.1 s at 5 units per second gives x = 0.5.
  a.SetRuntimeAnimatorController(enemy.runtimeAnimatorController());
  EXPECT_EQ(a.runtimeAnimatorController().get(), host.get());
  EXPECT_FALSE(a.GetBool("movement"));
  Frame(0.1f);
  EXPECT_EQ(a.currentStateName(), "idle");
  EXPECT_NEAR(armsArm->localPosition().x, 0.5f, 1e-4f) << "the host's idle clip now drives these bones";
  a.SetTrigger("shot");
  Frame(0.1f);
  EXPECT_EQ(a.currentStateName(), "shot");
}

TEST_F(AnimatorTest, UnknownParameterWarnsOnceAndChangesNothing) {
  Animator& a = Figure(ShotController());
  a.SetTrigger("jump");
  a.SetBool("jump", true);
  EXPECT_FALSE(a.GetBool("jump"));
  // Two setters and one getter used the unknown name, yet it is reported once.
  EXPECT_EQ(engine.log().Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(engine.log().Contains(LogLevel::Warning, "\"jump\""));
}

// Records the operations animation events call on its object.
class EventSink : public Behaviour {
 public:
  std::vector<std::string> calls;
  std::vector<Transform*> transforms;
  bool Call(std::string_view method, const CallArg& arg) override {
    if (method == "OnAnimationEvent") {
      calls.push_back(std::get<std::string>(arg));
      return true;
    }
    if (method == "SetParentNull") {
      // The clip names the bone by a string; what arrives here is a reference to the Transform
      // found for it.
      transforms.push_back(static_cast<Transform*>(std::get<RefBase>(arg).object()));
      return true;
    }
    // False means that the operation is not known here, as opposed to handled.
    return false;
  }
};

TEST_F(AnimatorTest, ClipEventsCallOperationsByNameEveryLoop) {
  auto clip = Slide(1.0f, true);
  clip->events.push_back({0.0f, "OnAnimationEvent", AnimationEventArg::String, "start", 0, 0});
  clip->events.push_back({0.5f, "OnAnimationEvent", AnimationEventArg::String, "event", 0, 0});
  clip->events.push_back({0.75f, "SetParentNull", AnimationEventArg::Transform, "Arm", 0, 0});
  auto c = std::make_shared<AnimatorController>();
  AddState(*c, "loop", clip);
  Animator& a = Figure(c);
  EventSink& sink = a.sceneObject().AddComponent<EventSink>();

  Frames(10, 0.1f);  // state time 1.0: start, event, arm
  Frames(6, 0.1f);   // 1.6: start again, event again
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"start", "event", "start", "event"}));
  // The second loop stops at 1.6, short of this event's next time at 1.75, so it has come once
  // while the other two came twice.
  ASSERT_EQ(sink.transforms.size(), 1u);
  EXPECT_EQ(sink.transforms[0], arm);
  EXPECT_EQ(engine.log().Count(LogLevel::Warning), 0u);
}

TEST_F(AnimatorTest, EventWithoutReceiverWarnsNamingTheClip) {
  auto clip = Slide(1.0f, true);
  clip->path = "animations/test.json";
  clip->events.push_back({0.2f, "Footstep", AnimationEventArg::None, "", 0, 0});
  auto c = std::make_shared<AnimatorController>();
  AddState(*c, "loop", clip);
  Figure(c);
  // Three seconds pass the event about three times, at 0.2, 1.2 and 2.2, but a missing receiver is
  // reported once.
  Frames(30, 0.1f);
  EXPECT_EQ(engine.log().Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(engine.log().Contains(LogLevel::Warning, "animations/test.json"));
  EXPECT_TRUE(engine.log().Contains(LogLevel::Warning, "Footstep"));
}

// Reads the bone in its after-frame call.
class LateReader : public Behaviour {
 public:
  Transform* bone = nullptr;
  std::vector<float> seen;
  void LateUpdate() override { seen.push_back(bone->localPosition().x); }
};

TEST_F(AnimatorTest, PosesAreReadyBeforeTheAfterFrameCalls) {
  Animator& a = Figure(ShotController());
  LateReader& r = a.sceneObject().AddComponent<LateReader>();
  r.bone = arm;
  a.SetTrigger("shot");
  Frames(2, 0.25f);
  // A pose written after LateUpdate would be seen one frame late, as 0 and 0.25. Quarters are
  // exact in binary, so the floats can be compared directly.
  EXPECT_EQ(r.seen, (std::vector<float>{0.25f, 0.5f}));
}

TEST_F(AnimatorTest, RootMotionMovesTheObjectOnlyWhenOn) {
  BoneCurve root{"", {{0, Vector3(0, 0, 0)}, {1, Vector3(0, 0, 2)}}, {}, {}};
  auto c = std::make_shared<AnimatorController>();
  AddState(*c, "walk", Clip(1.0f, true, root));
  Animator& a = Figure(c);
  // Half a loop with root motion off must leave the object in place, and the motion passed over
  // must not be made up when it is switched on.
  Frames(5, 0.1f);
  EXPECT_NEAR(a.transform().position().z, 0.0f, 1e-5f);

  a.applyRootMotion = true;
  a.transform().SetEulerAngles(Vector3(0, 90, 0));
  // Runs from 0.5 to 1.5 s: 1 unit up to the loop's end and 1 after it. Both ends sample to z = 1,
  // so subtracting them without counting the wrap would give no movement at all.
  Frames(10, 0.1f);  // across the loop's end
  EXPECT_NEAR(a.transform().position().x, 2.0f, 1e-3f) << "moves along its own forward";
  EXPECT_NEAR(a.transform().position().z, 0.0f, 1e-3f);
}

// Pins the right hand to a target, as a hand-IK relay does.
class HandPinner : public Behaviour {
 public:
  Vector3 goal;
  int asked = 0;
  void OnAnimatorIK(int) override {
    ++asked;
    // The result is used unchecked, so this must sit on the same object as the Animator.
    Animator* a = GetComponent<Animator>();
    a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
    a->SetIKRotationWeight(AvatarIKGoal::RightHand, 1.0f);
    a->SetIKPosition(AvatarIKGoal::RightHand, goal);
    a->SetIKRotation(AvatarIKGoal::RightHand, Quaternion::Euler(0, 90, 0));
  }
};

TEST_F(AnimatorTest, HandGoalIsReachedWithTheTwoBoneSolver) {
  auto rig = ParseRig("assets/rigs/humanoid.rig.json", test::ReadFile("assets/rigs/humanoid.rig.json"));
  SceneObject& body = Make("Body");
  RigBuilder& builder = body.AddComponent<RigBuilder>();
  builder.rig = AssetRef<Rig>(rig);
  // Build makes the bone transforms that GetBoneTransform looks up below, so it has to come first.
  EXPECT_TRUE(builder.Build());
  Animator& a = body.AddComponent<Animator>();
  a.SetAvatar(AssetRef<Rig>(rig));
  auto c = std::make_shared<AnimatorController>();
  // A state without a clip poses nothing, which leaves the hand goal as the one thing moving the
  // arm.
  c->states.push_back({"still", {}, 1.0f});
  a.SetRuntimeAnimatorController(AssetRef<AnimatorController>(c));
  HandPinner& pin = body.AddComponent<HandPinner>();

  Transform* shoulder = a.GetBoneTransform(HumanBodyBones::RightUpperArm);
  Transform* hand = a.GetBoneTransform(HumanBodyBones::RightHand);
  ASSERT_TRUE(shoulder && hand);
  // The offset is sqrt(0.04 + 0.01 + 0.09), about 0.37 long, so the hand can reach the goal
  // exactly.
  pin.goal = shoulder->position() + Vector3(0.2f, -0.1f, 0.3f);  // within the arm's 0.53 reach
  Frame();
  EXPECT_EQ(pin.asked, 1);
  EXPECT_LT((hand->position() - pin.goal).magnitude(), 1e-3f);
  // The goal's rotation is in world space, and at weight 1 the hand takes it fully.
  EXPECT_TRUE(hand->rotation() == Quaternion::Euler(0, 90, 0));

  pin.goal = shoulder->position() + Vector3(0, 0, 5);  // out of reach: the arm points at it
  Frame();
  Vector3 dir = (hand->position() - shoulder->position()).normalized();
  // The goal lies straight along +z from the shoulder; a dot product above 0.999 allows an error
  // of about 2.5 degrees.
  EXPECT_GT(Vector3::Dot(dir, Vector3::forward()), 0.999f);
}

}  // namespace
}  // namespace nox

namespace nox {
namespace {

// Sets the controller field the way the asset loader does, through the
// component's design values, without the setter that sizes the parameters.
struct ControllerField : FieldVisitor {
  std::shared_ptr<Asset> controller;
  void AssetField(std::string_view name, AssetRefBase& ref, const AssetType&, unsigned) override {
    // Resets the reference directly and leaves every field of another name as it was.
    if (name == "runtimeAnimatorController") ref.Reset(controller);
  }
};

TEST_F(AnimatorTest, ParametersSetBeforeTheFirstEvaluationOfALoadedControllerCount) {
  SceneObject& o = Make("Bar");
  Animator& a = o.AddComponent<Animator>();
  ControllerField field;
  field.controller = ShotController();
  a.VisitFields(field);
  // The setter has not run, so SetBool has to prepare the parameters from the controller itself;
  // otherwise "movement" would be unknown and warn.
  a.SetBool("movement", true);  // as a start step does, before any evaluation
  EXPECT_TRUE(a.GetBool("movement"));
  Frame();
  // Checked again after a frame, because a first evaluation that set the parameters up afresh
  // would put the value back to false.
  EXPECT_TRUE(a.GetBool("movement"));
  EXPECT_EQ(engine.log().Count(LogLevel::Warning), 0u);
}

}  // namespace
}  // namespace nox
