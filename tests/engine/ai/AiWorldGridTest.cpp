#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AiTestLevel.h"
#include "engine/core/Mathf.h"

namespace nox::test {
namespace {

// Looks read only the targets near the viewer; whatever moved, appeared or
// went since the grid was built, they must pick what a look over every
// target picks.
class AiWorldGridTest : public AiTest {
 protected:
  float Unit() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
  }
  Vector3 Anywhere() { return {(Unit() * 2 - 1) * 30, 0, (Unit() * 2 - 1) * 30}; }

  // The choice as it reads every target, in the world's order.
  Transform* EveryTarget(const AiVision& v) const {
    Transform* best = nullptr;
    int bestPriority = 0;
    float bestDistance = 0.0f;
    const Vector3 here = v.transform().position();
    for (const AiTarget& t : world.targets()) {
      Transform* c = t.transform.get();
      if (!c || !c->sceneObject().activeInHierarchy() || !world.IsHostile(v.sceneObject(), c->sceneObject())) continue;
      const float d = Vector3::Distance(here, c->position());
      const bool better = !best || t.priority > bestPriority || (t.priority == bestPriority && d < bestDistance);
      if (!better || !v.CanSee(*c, t.aimHeight)) continue;
      best = c;
      bestPriority = t.priority;
      bestDistance = d;
    }
    return best;
  }

  uint32_t seed_ = 7;
};

TEST_F(AiWorldGridTest, LooksMatchReadingEveryTargetWhileTargetsMoveAppearAndGo) {
  BuildLevel();
  world.SetHostilityTest([](const SceneObject& viewer, const SceneObject& t) { return viewer.name != t.name; });
  std::vector<AiVision*> viewers;
  for (int i = 0; i < 24; ++i) {
    SceneObject& o = Make(i % 2 ? "Red" : "Blue");
    o.transform().SetPosition(Anywhere());
    o.transform().SetForward({Unit() - 0.5f, 0, Unit() - 0.5f});
    AiVision& v = o.AddComponent<AiVision>();
    v.viewDistance = 4.0f + Unit() * 10.0f;
    v.viewAngle = 120.0f + Unit() * 240.0f;
    viewers.push_back(&v);
    world.AddTarget(o.transform());
  }
  SceneObject& carrier = Make("Carrier");
  std::vector<Transform*> targets;
  for (int i = 0; i < 150; ++i) {
    // Some ride on a carrier, so they move when it does.
    Transform* parent = i % 10 == 0 ? &carrier.transform() : nullptr;
    SceneObject& o = Make(i % 3 ? "Red" : "Blue", parent);
    o.transform().SetPosition(Anywhere());
    world.AddTarget(o.transform(), i % 7 == 0 ? 1 : 0);
    targets.push_back(&o.transform());
  }
  int seen = 0;
  for (int round = 0; round < 60; ++round) {
    for (int k = 0; k < 6; ++k) {
      Transform& t = *targets[static_cast<size_t>(Unit() * static_cast<float>(targets.size() - 1))];
      t.SetPosition(Unit() < 0.3f ? Anywhere() : t.position() + Vector3(Unit() - 0.5f, 0, Unit() - 0.5f));
    }
    carrier.transform().SetPosition(carrier.transform().position() + Vector3(0.7f, 0, -0.4f));
    if (round % 9 == 4) {
      SceneObject& o = Make("Red");
      o.transform().SetPosition(Anywhere());
      world.AddTarget(o.transform());
    }
    for (AiVision* v : viewers) {
      Transform* expected = EveryTarget(*v);
      ASSERT_EQ(v->FindVisibleTarget(), expected) << "round " << round << " viewer " << v->sceneObject().name;
      seen += expected != nullptr;
    }
    if (round % 10 == 9) {
      engine.Destroy(targets.back()->sceneObject());
      targets.pop_back();
      world.RemoveTarget(*targets.back());
      Frame();
    }
  }
  EXPECT_GT(seen, 100);  // the looks found something to agree on
}

// Adding and removing find a target by where the world last placed it;
// through removals, re-adds and the frame's end closing the gaps, each
// target is listed once, in the order it was (last) added, with its latest
// priority.
TEST_F(AiWorldGridTest, TargetsStayListedOnceInOrderThroughRemovalsAndReadds) {
  Transform& a = MakeTarget({1, 0, 0}, 0, "A");
  Transform& b = MakeTarget({2, 0, 0}, 0, "B");
  Transform& c = MakeTarget({3, 0, 0}, 0, "C");
  Transform& d = MakeTarget({4, 0, 0}, 0, "D");
  auto listed = [&] {
    std::string names;
    for (const AiTarget& t : world.targets())
      if (const Transform* at = t.transform.get()) names += at->sceneObject().name + std::to_string(t.priority) + " ";
    return names;
  };
  engine.Destroy(b.sceneObject());
  Frame();  // C and D move up a place
  EXPECT_EQ(listed(), "A0 C0 D0 ");
  world.AddTarget(c, 5);  // already listed: its priority changes
  world.RemoveTarget(d);
  EXPECT_EQ(listed(), "A0 C5 ") << "a removed target is not seen from then on";
  world.AddTarget(d, 2);  // back in the same frame: listed last
  world.RemoveTarget(a);
  world.RemoveTarget(a);
  Frame();
  EXPECT_EQ(listed(), "C5 D2 ");
  EXPECT_EQ(world.targets().size(), 2u);
  world.AddTarget(a, 1);
  world.AddTarget(a, 3);
  Frame();
  EXPECT_EQ(listed(), "C5 D2 A3 ");
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(AiWorldGridTest, UnboundedRangeAndFarTargetsAreStillSeen) {
  SceneObject& o = Make("Viewer");
  AiVision& v = o.AddComponent<AiVision>();
  v.viewAngle = 360.0f;
  Transform& far = MakeTarget({5000, 0, 0});
  MakeTarget({-3, 0, 0});
  v.viewDistance = std::numeric_limits<float>::infinity();
  EXPECT_EQ(v.FindVisibleTarget(), EveryTarget(v));
  v.viewDistance = 6000.0f;
  far.SetPosition({5000, 0, 0.5f});
  EXPECT_EQ(v.FindVisibleTarget(), EveryTarget(v));
  v.viewDistance = 5.0f;
  EXPECT_NE(v.FindVisibleTarget(), nullptr);
  EXPECT_EQ(v.FindVisibleTarget(), EveryTarget(v));
}

// Two targets on one spot are a tie, which the earlier target in the world's
// order wins, also when it is the one that moved since the grid was built
// (moved targets are read apart from the grid's cells).
TEST_F(AiWorldGridTest, ATieGoesToTheEarlierTargetWhetherMovedOrBinned) {
  SceneObject& o = Make("Viewer");
  AiVision& v = o.AddComponent<AiVision>();
  v.viewAngle = 360.0f;
  Transform& first = MakeTarget({40, 0, 0}, 0, "First");
  Transform& second = MakeTarget({3, 0, 0}, 0, "Second");
  for (int i = 0; i < 20; ++i) MakeTarget({-20, 0, static_cast<float>(i)}, 0, "Far");
  ASSERT_EQ(v.FindVisibleTarget(), &second);  // the grid holds every target now
  first.SetPosition({3, 0, 0});
  EXPECT_EQ(v.FindVisibleTarget(), &first);
  second.SetPosition({3, 0, 0.5f});
  first.SetPosition({3, 0, 0.5f});
  EXPECT_EQ(v.FindVisibleTarget(), &first);
}

// A target that only turned is still where the grid holds it; one that moved
// along a single axis is not, and is found at its new place, not its cell.
TEST_F(AiWorldGridTest, TurningAndMovingAlongOneAxisAreToldApart) {
  SceneObject& o = Make("Viewer");
  AiVision& v = o.AddComponent<AiVision>();
  v.viewAngle = 360.0f;
  v.viewDistance = 5.0f;
  Transform& turner = MakeTarget({3, 0, 0}, 0, "Turner");
  Transform& alongZ = MakeTarget({2, 0, 40}, 1, "AlongZ");
  Transform& alongX = MakeTarget({40, 0, 1}, 2, "AlongX");
  for (int i = 0; i < 20; ++i) MakeTarget({-20, 0, static_cast<float>(i)}, 0, "Far");
  ASSERT_EQ(v.FindVisibleTarget(), &turner);  // the grid holds every target now
  turner.SetRotation(Quaternion::AngleAxis(90, Vector3::up()));
  EXPECT_EQ(v.FindVisibleTarget(), &turner);
  alongZ.SetPosition({2, 0, 1});
  EXPECT_EQ(v.FindVisibleTarget(), &alongZ);
  alongX.SetPosition({2, 0, 1});
  EXPECT_EQ(v.FindVisibleTarget(), &alongX);
  alongX.SetPosition({2, 0, 40});
  EXPECT_EQ(v.FindVisibleTarget(), &alongZ);
}

// A target that moved since the grid was built is judged where it is now,
// up to the very edge of the range, in any direction from the viewer.
TEST_F(AiWorldGridTest, AMovedTargetIsSeenUpToTheEdgeOfRange) {
  SceneObject& o = Make("Viewer");
  o.transform().SetPosition({1, 0, -2});
  AiVision& v = o.AddComponent<AiVision>();
  v.viewAngle = 360.0f;
  v.viewDistance = 10.0f;
  Transform& mover = MakeTarget({60, 0, 60}, 0, "Mover");
  for (int i = 0; i < 20; ++i) MakeTarget({-40, 0, static_cast<float>(i)}, 0, "Far");
  ASSERT_EQ(v.FindVisibleTarget(), nullptr);  // the grid holds every target now
  struct Case {
    float distance;  // on the ground, from the viewer
    float degrees;   // direction around the viewer
    bool seen;       // eye 0.6 above the aim point: seen while distance² + 0.36 <= 100
  };
  const Case cases[] = {{9.97f, 0, true}, {9.5f, 180, true}, {9.97f, 135, true}, {9.97f, 250, true}, {9.99f, 40, false},
                        {10.2f, 300, false}, {4, 90, true}};
  for (const Case& c : cases) {
    const float a = c.degrees * Mathf::Deg2Rad;
    mover.SetPosition(Vector3(1, 0, -2) + Vector3(std::cos(a), 0, std::sin(a)) * c.distance);
    EXPECT_EQ(v.FindVisibleTarget(), c.seen ? &mover : nullptr) << c.distance << " at " << c.degrees << " degrees";
    EXPECT_EQ(v.FindVisibleTarget(), EveryTarget(v));
  }
}

}  // namespace
}  // namespace nox::test
