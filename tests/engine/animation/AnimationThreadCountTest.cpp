// A crowd of shipped humanoids animated with one thread and with four, the
// clips sampled ahead across the pool in the second run: every bone must end
// every frame with the same bits and every event must arrive in the same
// order. Event handlers change other figures mid-frame (speed, a trigger, a
// jump to another state, switching one off or on) after the pool has sampled
// them, so values sampled for a clip and time that did not come true must
// not be used. Bone writes left to the pool must look as if made in order,
// also where animators share bones or a write reaches a watched transform.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/animation/AnimationFiles.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/RigBuilder.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "support/Files.h"

namespace nox {
namespace {

constexpr int kFigures = 48;
constexpr int kFrames = 150;
constexpr float kFrame = 1.0f / 60.0f;

struct Crowd {
  std::vector<Animator*> figures;
  std::string events;
  int frame = 0;
};

// Answers the hurt and death clips' "Play" event by stirring up other
// figures, all evaluated after this one in the same frame; one of them is
// evaluated at once, ahead of its turn.
class Stirrer : public Behaviour {
 public:
  Crowd* crowd = nullptr;
  int index = 0;

  bool Call(std::string_view method, const CallArg&) override {
    if (method != "Play") return false;
    crowd->events += std::to_string(crowd->frame) + ":" + std::to_string(index) + " ";
    const auto& f = crowd->figures;
    f[static_cast<size_t>(index + 1) % f.size()]->speed = 1.7f;
    f[static_cast<size_t>(index + 2) % f.size()]->SetTrigger("shot");
    f[static_cast<size_t>(index + 3) % f.size()]->Play("walk", 0.3f);
    // Switched off after being planned, or back on: a plan it was not
    // evaluated with must not outlive the frame.
    Animator& toggled = *f[static_cast<size_t>(index + 4) % f.size()];
    toggled.SetEnabled(!toggled.enabled());
    f[static_cast<size_t>(index + 5) % f.size()]->Evaluate(kFrame);
    return true;
  }
};

// Notes every change a watched transform is told of, in the order told.
class WatchLog : public Transform::Watcher {
 public:
  std::string log;
  const int* frame = nullptr;
  void WorldPoseStale(int tag) override { log += std::to_string(*frame) + ":" + std::to_string(tag) + " "; }
};

// Ways a crowd's bones may be tied to something besides their own animator.
enum class Tangle {
  None,
  WatchedBelowABone,  // an object held in a hand, watched
  AnimatorOnABone,    // a second animator on a figure's hips, posing the same bones
  TwoAnimators,       // two animators on one figure
  PosedWatchedRoot,   // a figure named as a bone its clips pose, and watched
};

struct Record {
  std::vector<std::string> poses;  // per frame, every bone's local and world values
  std::string events;
  std::string watched;
  size_t sampledAhead = 0, evaluated = 0, writtenAhead = 0;
};

// Reading the world values also brings a watched transform up to date, so
// its next change is told again.
void AppendPoses(const Transform& t, std::string& out) {
  char line[240];
  const Vector3 p = t.localPosition(), s = t.localScale(), w = t.position();
  const Quaternion q = t.localRotation();
  std::snprintf(line, sizeof line, "%a %a %a|%a %a %a %a|%a %a %a|%a %a %a\n", p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y,
                s.z, w.x, w.y, w.z);
  out += line;
  for (const Transform* c : t.children()) AppendPoses(*c, out);
}

Record Animate(int threads, Tangle tangle = Tangle::None) {
  Engine engine;
  engine.workers().SetThreads(threads);
  AnimationSystem& system = AnimationSystem::Of(engine);
  system.shareFrom = 16;  // shared out for a crowd small enough to test quickly
  ClipLoader load = [](const std::string& p) { return ParseAnimationClip(p, test::ReadFile("assets/" + p)); };
  const char* file = "assets/animations/humanoid/humanoid.controller.json";
  AssetRef<AnimatorController> controller(ParseAnimatorController(file, test::ReadFile(file), load));
  AssetRef<Rig> rig(ParseRig("rigs", test::ReadFile("assets/rigs/humanoid.rig.json")));
  Crowd crowd;
  WatchLog watch;
  watch.frame = &crowd.frame;
  std::vector<SceneObject*> bodies;
  for (int i = 0; i < kFigures; ++i) {
    const bool tangled = i % 6 == 1;
    const bool posedRoot = tangle == Tangle::PosedWatchedRoot && tangled;
    SceneObject& o = engine.CreateObject(posedRoot ? "Hips" : "Figure" + std::to_string(i));
    o.AddComponent<RigBuilder>().rig = rig;
    o.GetComponent<RigBuilder>()->Build();
    Animator& a = o.AddComponent<Animator>();
    a.SetRuntimeAnimatorController(controller);
    a.speed = 0.5f + 0.25f * static_cast<float>(i % 4);
    auto& stirrer = o.AddComponent<Stirrer>();
    stirrer.crowd = &crowd;
    stirrer.index = i;
    crowd.figures.push_back(&a);
    bodies.push_back(&o);
    if (!tangled) continue;
    Transform& hips = *o.transform().Find("Hips");
    if (tangle == Tangle::WatchedBelowABone) {
      SceneObject& held = engine.CreateObject("Held");
      held.transform().SetParent(o.transform().Find("RightHand"), false);
      held.transform().SetWatcher(&watch, i);
    } else if (tangle == Tangle::AnimatorOnABone || tangle == Tangle::TwoAnimators) {
      SceneObject& host = tangle == Tangle::AnimatorOnABone ? hips.sceneObject() : o;
      Animator& other = host.AddComponent<Animator>();
      other.SetRuntimeAnimatorController(controller);
      other.speed = 0.8f;
      other.SetBool("movement", i % 2 == 0);
    } else if (posedRoot) {
      o.transform().SetWatcher(&watch, i);
    }
  }
  Record run;
  for (int f = 0; f < kFrames; ++f) {
    crowd.frame = f;
    for (int i = 0; i < kFigures; ++i) {
      Animator& a = *crowd.figures[static_cast<size_t>(i)];
      a.SetBool("movement", (f + 3 * i) / 40 % 2 == 1);
      if ((f + i) % (17 + i % 5) == 0) a.SetTrigger("damage");
      if (f == 100 && i % 11 == 0) a.SetTrigger("death");
    }
    engine.RunFrame(kFrame);
    run.sampledAhead += system.stats().sampledAhead;
    run.evaluated += system.stats().animators;
    run.writtenAhead += system.stats().writtenAhead;
    std::string poses;
    for (const SceneObject* o : bodies) AppendPoses(o->transform(), poses);
    run.poses.push_back(std::move(poses));
  }
  run.events = crowd.events;
  run.watched = watch.log;
  for (SceneObject* o : bodies) o->transform().SetWatcher(nullptr);
  for (SceneObject* o : bodies)
    if (Transform* hand = o->transform().Find("RightHand"); hand && hand->childCount() > 0) hand->GetChild(0).SetWatcher(nullptr);
  return run;
}

TEST(AnimationThreadCountTest, OneAndFourThreadsGiveTheSameBonesAndEventsEveryFrame) {
  const Record one = Animate(1);
  const Record four = Animate(4);
  EXPECT_EQ(one.sampledAhead, 0u) << "one thread samples in place";
  // Most evaluations use the pool's values; the state changes make some sample in place.
  EXPECT_GT(four.sampledAhead, four.evaluated / 2);
  EXPECT_LT(four.sampledAhead, four.evaluated);
  EXPECT_GT(one.events.size(), 40u) << "the handlers ran";
  EXPECT_EQ(one.writtenAhead, 0u);
  EXPECT_GT(four.writtenAhead, four.sampledAhead / 2) << "most planned writes are left to the pool";
  ASSERT_EQ(one.poses.size(), four.poses.size());
  for (size_t f = 0; f < one.poses.size(); ++f) ASSERT_TRUE(one.poses[f] == four.poses[f]) << "bones differ from frame " << f;
  EXPECT_EQ(one.events, four.events);
}

// Writes left to the pool would reach a watcher from a worker, out of order,
// or write a bone another animator also poses after it: each tangle must
// give the same bones, events and watcher calls as one thread.
TEST(AnimationThreadCountTest, TangledCrowdsGiveTheSameBonesEventsAndWatcherCalls) {
  const struct {
    Tangle tangle;
    const char* name;
  } cases[] = {
      {Tangle::WatchedBelowABone, "watched object below a bone"},
      {Tangle::AnimatorOnABone, "animator on a bone"},
      {Tangle::TwoAnimators, "two animators on one object"},
      {Tangle::PosedWatchedRoot, "watched object posed by its own clips"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Record one = Animate(1, c.tangle);
    const Record four = Animate(4, c.tangle);
    EXPECT_GT(four.sampledAhead, four.evaluated / 4) << "the pool sampled";
    ASSERT_EQ(one.poses.size(), four.poses.size());
    for (size_t f = 0; f < one.poses.size(); ++f) ASSERT_TRUE(one.poses[f] == four.poses[f]) << "bones differ from frame " << f;
    EXPECT_EQ(one.events, four.events);
    EXPECT_EQ(one.watched, four.watched);
    if (c.tangle == Tangle::WatchedBelowABone || c.tangle == Tangle::PosedWatchedRoot) {
      EXPECT_FALSE(one.watched.empty());
    }
  }
}

}  // namespace
}  // namespace nox
