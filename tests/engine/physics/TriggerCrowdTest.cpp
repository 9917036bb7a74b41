// A crowd of colliders moved, switched off and on and moved between layers at
// random, step after step: the overlaps the reports describe must always be
// the ones a sphere query finds at the end of the step (a separate path: the
// broadphase of Bullet's world for solids, exact tests), with every enter,
// stay and leave coming in a consistent sequence.
#include <algorithm>
#include <array>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "PhysicsTest.h"

namespace nox::test {
namespace {

using Overlap = std::pair<const Collider*, const Collider*>;  // (receiver, other)

// Tracks, from the reports it hears, what its collider overlaps.
struct Tracker final : Behaviour {
  std::set<Overlap>* overlaps = nullptr;
  std::vector<std::string>* errors = nullptr;
  const Collider* self() { return GetComponent<Collider>(); }
  void Fail(const char* what, const Collider& other) {
    errors->push_back(std::string(what) + " " + sceneObject().name + " / " + other.sceneObject().name);
  }
  void OnTriggerEnter(Collider& other) override {
    if (overlaps && !overlaps->insert({self(), &other}).second) Fail("enter while inside", other);
  }
  void OnTriggerStay(Collider& other) override {
    if (overlaps && !overlaps->count({self(), &other})) Fail("stay without enter", other);
  }
  void OnTriggerExit(Collider& other) override {
    if (overlaps && !overlaps->erase({self(), &other})) Fail("exit without enter", other);
  }
};

class TriggerCrowdTest : public PhysicsTest {
 protected:
  static constexpr int kSeparate = 8, kLoner = 9;  // kSeparate ignores kLoner, kLoner ignores itself
  static constexpr float kHalf = 10.0f;

  TriggerCrowdTest() {
    physics.IgnoreLayerCollision(kSeparate, kLoner);
    physics.IgnoreLayerCollision(kLoner, kLoner);
  }
  ~TriggerCrowdTest() override {
    for (Tracker* t : engine.FindObjectsOfType<Tracker>(true)) t->overlaps = nullptr;
  }

  float Coord() { return std::uniform_real_distribution<float>(-kHalf, kHalf)(rng); }
  float Unit() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng); }
  Vector3 Somewhere() { return {Coord(), Unit() * 3.0f, Coord()}; }

  Collider& Track(SceneObject& o, Collider& c) {
    auto& t = o.AddComponent<Tracker>();
    t.overlaps = &overlaps;
    t.errors = &errors;
    movers.push_back(&o);
    return c;
  }

  // Sphere triggers (fixed, free, on kinematic bodies and on children of
  // them) among solid spheres, capsules and boxes, fixed or on kinematic bodies.
  void Populate(int count) {
    for (int i = 0; i < count; ++i) {
      SceneObject& o = At("c" + std::to_string(i), Somewhere());
      int kind = i % 7;
      if (kind == 0) {  // a fixed zone
        o.isStatic = true;
        triggers.push_back(&Track(o, Sphere(o, 0.5f + 2.0f * Unit(), true)));
      } else if (kind == 1) {  // a free-moving trigger without a body
        triggers.push_back(&Track(o, Sphere(o, 0.3f + Unit(), true)));
      } else if (kind == 2) {  // a kinematic body whose only shape is a trigger
        triggers.push_back(&Track(o, Sphere(o, 0.5f + Unit(), true)));
        Body(o, true, false);
      } else if (kind == 3) {  // a kinematic fighter with a volume on a child
        // Untracked: the root hears its volume's reports too, and a tracker
        // cannot tell which of its parts a report is about.
        Capsule(o, 0.4f, 1.8f);
        movers.push_back(&o);
        Body(o, true, false);
        SceneObject& range = At(o.name + "-range", o.transform().position() + Vector3(0, 1, 0), &o.transform());
        triggers.push_back(&Track(range, Sphere(range, 1.0f + 2.0f * Unit(), true)));
      } else if (kind == 4) {
        Track(o, Box(o, {0.5f + Unit(), 0.5f + Unit(), 0.5f + Unit()}));
        o.isStatic = true;
      } else if (kind == 5) {
        Track(o, Sphere(o, 0.2f + Unit()));
        Body(o, true, false);
      } else {
        Track(o, Box(o, {1, 2, 1}));
        Body(o, true, false);
        o.transform().SetRotation(Quaternion::Euler(0, 360.0f * Unit(), 0));
      }
    }
  }

  // Between frames: small moves, jumps across the level and far out of it,
  // switching colliders off and on, changing layers.
  void Shake() {
    for (SceneObject* o : movers) {
      float roll = Unit();
      Transform& t = o->transform();
      if (roll < 0.25f) t.SetPosition(t.position() + Vector3(Coord(), Coord(), Coord()) * 0.03f);
      else if (roll < 0.28f) t.SetPosition(Somewhere());
      else if (roll < 0.29f) t.SetPosition({1e5f, 0, 1e5f});
      else if (roll < 0.30f) o->GetComponent<Collider>()->SetEnabled(!o->GetComponent<Collider>()->enabled());
      else if (roll < 0.305f) Flicker(*o->GetComponent<Collider>());
      else if (roll < 0.31f) o->layer = std::array{0, kSeparate, kLoner}[static_cast<size_t>(Unit() * 2.99f)];
      else if (turning && roll < 0.8f) t.SetRotation(Quaternion::Euler(0, 360.0f * Unit(), 0) * t.rotation());
    }
  }

  // Frames of shaking, each step's reports checked against the sphere queries.
  void Follow(int frames) {
    size_t seen = 0;
    for (int frame = 0; frame < frames; ++frame) {
      Steps(1);
      ASSERT_EQ(errors, std::vector<std::string>{}) << "frame " << frame;
      std::set<Overlap> want = Expected();
      ASSERT_EQ(overlaps.size(), want.size()) << "frame " << frame;
      ASSERT_TRUE(overlaps == want) << "frame " << frame;
      seen += want.size();
      Shake();
    }
    EXPECT_GT(seen, 3000u);  // the crowd is dense enough to overlap a lot
  }

  // Off and on again between two steps: it leaves, and enters again at the step.
  static void Flicker(Collider& c) {
    bool was = c.enabled();
    c.SetEnabled(!was);
    c.SetEnabled(was);
  }

  bool FixedLike(const Collider& c) const {
    return !c.attachedRigidbody() && (!c.isTrigger() || c.sceneObject().isStatic);
  }

  // What each trigger overlaps at the end of the step, by a sphere query.
  std::set<Overlap> Expected() {
    std::set<Overlap> want;
    std::vector<Collider*> found;
    for (Collider* t : triggers) {
      if (!t->inWorld()) continue;
      auto* sphere = static_cast<SphereCollider*>(t);
      int mask = physics.layers().CollisionMask(t->sceneObject().layer);
      physics.OverlapSphere(t->transform().position(), sphere->radius(), mask, found, QueryTriggers::Collide);
      EXPECT_EQ(std::adjacent_find(found.begin(), found.end()), found.end()) << "a collider found twice";
      for (Collider* other : found) {
        if (other == t) continue;
        Rigidbody* a = t->attachedRigidbody();
        if (a && a == other->attachedRigidbody()) continue;
        if (FixedLike(*t) && FixedLike(*other)) continue;
        if (t->GetComponent<Tracker>()) want.insert({t, other});
        if (other->GetComponent<Tracker>()) want.insert({other, t});
      }
    }
    return want;
  }

  bool turning = false;  // half the movers turn in place about the vertical between frames
  std::mt19937 rng{20261223};
  std::vector<SceneObject*> movers;
  std::vector<Collider*> triggers;
  std::set<Overlap> overlaps;
  std::vector<std::string> errors;
};

TEST_F(TriggerCrowdTest, ReportsFollowTheOverlapsThroughRandomChanges) {
  Populate(140);
  Follow(300);
}

// Turning in place keeps a sphere's centre and an upright capsule's, and
// their overlaps; a turned box or a capsule lying on its side reaches new
// neighbours and leaves old ones.
TEST_F(TriggerCrowdTest, ReportsFollowTheOverlapsOfCollidersTurningInPlace) {
  turning = true;
  Populate(140);
  for (SceneObject* o : movers)
    if (auto* capsule = o->GetComponent<CapsuleCollider>(); capsule && o->name.back() % 2 == 0)
      capsule->SetDirection(0);  // lying along x: turning moves its cap centres
  Follow(300);
}

// Game code can put a collider somewhere absurd (a NaN from a bad division, an
// overflow): those overlap nothing, and the others go on as usual.
TEST_F(PhysicsTest, CollidersAtAbsurdPositionsOverlapNothingAndHarmNoOne) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  for (Vector3 at : {Vector3(nan, 0, 0), Vector3(0, nan, 0), Vector3(inf, 0, 0), Vector3(-inf, 0, -inf),
                     Vector3(3e38f, 0, 3e38f), Vector3(-1e12f, 0, 1e12f)}) {
    SceneObject& o = At("absurd", at);
    Sphere(o, 1.0f, true);
    Record(o);
  }
  SceneObject& zone = At("zone", {0, 0, 0});
  Sphere(zone, 1.0f, true);
  Record(zone);
  SceneObject& ball = At("ball", {0.5f, 0, 0});
  Sphere(ball, 0.5f);
  Body(ball, true, false);
  Steps(3);
  EXPECT_EQ(Take(), (std::vector<std::string>{"zone: enter ball", "zone: stay ball", "zone: stay ball"}));
  std::vector<Collider*> found;
  physics.OverlapSphere({0, 0, 0}, 2.0f, LayerMask::kEverything, found, QueryTriggers::Collide);
  EXPECT_EQ(found.size(), 2u);
  EXPECT_FALSE(physics.Raycast({nan, 0, 0}, {1, 0, 0}, 10, LayerMask::kEverything, QueryTriggers::Collide));
}

// Notes each report it hears as (its own number, the other's number).
struct Numbered final : Behaviour {
  int number = 0;
  std::vector<std::pair<int, int>>* heard = nullptr;
  void Note(Collider& other) { heard->push_back({number, other.GetComponent<Numbered>()->number}); }
  void OnTriggerEnter(Collider& other) override { Note(other); }
  void OnTriggerStay(Collider& other) override { Note(other); }
};

// A step's reports come in the order the colliders were made (the earlier of
// each pair first, then the later), however many pairs are found at once and
// in whatever order the grid finds them: a grid of volumes made in shuffled
// order, each touching its four neighbours, with hundreds of pairs found anew
// in one step, and again after half of them move.
TEST_F(PhysicsTest, ReportsOfAStepComeInTheOrderTheCollidersWereMade) {
  constexpr int kSide = 20;
  std::vector<int> cells(kSide * kSide);
  for (int i = 0; i < kSide * kSide; ++i) cells[static_cast<size_t>(i)] = i;
  std::shuffle(cells.begin(), cells.end(), std::mt19937(7));
  std::vector<std::pair<int, int>> heard;
  std::vector<SceneObject*> made;
  for (int n = 0; n < kSide * kSide; ++n) {
    const int cell = cells[static_cast<size_t>(n)];
    const Vector3 at(static_cast<float>(cell % kSide), 0, static_cast<float>(cell / kSide));
    SceneObject& o = At("v" + std::to_string(n), at);
    Sphere(o, 0.6f, true);
    auto& numbered = o.AddComponent<Numbered>();
    numbered.number = n;
    numbered.heard = &heard;
    made.push_back(&o);
  }
  auto check = [&](size_t atLeast) {
    // Each report reaches the earlier collider, then the later one.
    ASSERT_EQ(heard.size() % 2, 0u);
    std::vector<std::pair<int, int>> pairs;
    for (size_t i = 0; i < heard.size(); i += 2) {
      ASSERT_LT(heard[i].first, heard[i].second);
      ASSERT_EQ(heard[i + 1], std::make_pair(heard[i].second, heard[i].first));
      pairs.push_back(heard[i]);
    }
    EXPECT_GE(pairs.size(), atLeast);
    EXPECT_TRUE(std::is_sorted(pairs.begin(), pairs.end())) << "reports out of order";
    EXPECT_EQ(std::adjacent_find(pairs.begin(), pairs.end()), pairs.end()) << "a pair reported twice";
    heard.clear();
  };
  Steps(1);
  check(2 * kSide * (kSide - 1));
  // Every other row moves a little: its pairs are found again and merged with the kept ones.
  for (SceneObject* o : made)
    if (static_cast<int>(o->transform().position().z) % 2 == 0)
      o->transform().SetPosition(o->transform().position() + Vector3(0.3f, 0, 0));
  Steps(1);
  check(kSide * (kSide - 1));
  EXPECT_EQ(Errors(), 0u);
}

}  // namespace
}  // namespace nox::test
