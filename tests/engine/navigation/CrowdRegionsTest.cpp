#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"
#include "support/EngineTest.h"

namespace nox::test {
namespace {

float Horizontal(Vector3 a, Vector3 b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

// A 60 x 60 floor from -30 to 30 with a few crates; regions of 10 units,
// so region borders lie at every multiple of 10.
NavMeshGeometry Floor() {
  NavMeshGeometry g;
  g.AddGround({0, 0, 0}, {60, 60});
  g.AddBox({5, 0.5f, -15}, {2, 1, 2});
  g.AddBox({-15, 0.5f, 15}, {2, 1, 2});
  return g;
}

NavMeshBuildSettings Regions(int regionAgents = 8, float border = 4.0f, float size = 10.0f) {
  NavMeshBuildSettings s;
  s.regionAgents = regionAgents;
  s.regionSize = size;
  s.regionBorder = border;
  return s;
}

struct Walker {
  NavMeshAgent* agent;
  Vector3 goal;
  float closest = 1e9f;  // nearest the agent has come to its goal
};

// Which watched transforms went stale, in order.
struct StaleLog final : Transform::Watcher {
  std::vector<int> tags;
  void WorldPoseStale(int tag) override { tags.push_back(tag); }
};

// One world with its own engine, so two can run side by side. Each
// walker's transform is watched, as the AI watches its targets'.
struct World {
  explicit World(const NavMeshBuildSettings& settings, int threads = 1) : nav(NavigationSystem::Of(engine)) {
    engine.workers().SetThreads(threads);
    nav.Build(Floor(), settings);
  }
  NavMeshAgent& Add(Vector3 from, Vector3 to) {
    SceneObject& o = engine.CreateObject("Walker " + std::to_string(walkers.size()));
    o.transform().SetPosition(from);
    o.transform().SetWatcher(&stale, static_cast<int>(walkers.size()));
    NavMeshAgent& a = o.AddComponent<NavMeshAgent>();
    a.SetDestination(to);
    walkers.push_back({&a, to});
    return a;
  }
  // Two crossing streams: west to east and south to north, over several borders.
  void AddCrossers(int perStream) {
    for (int i = 0; i < perStream; ++i) {
      const float lane = -22.0f + 44.0f * static_cast<float>(i) / static_cast<float>(perStream);
      Add({-26, 0, lane}, {26, 0, -lane * 0.5f});
      Add({lane + 0.3f, 0, -26}, {-lane * 0.7f, 0, 26});
    }
  }
  // A 9 x 9 block in one region of 20 units, more than a region crowd first
  // has room for, marching east in formation across two borders.
  void AddBlock() {
    for (int i = 0; i < 81; ++i) {
      const Vector3 at(-29.0f + 2.0f * static_cast<float>(i % 9), 0, -9.0f + 2.0f * static_cast<float>(i / 9));
      Add(at, at + Vector3(36, 0, 0));
    }
  }
  // Every agent has reached its goal, though in a crowd it may have been pushed off it since.
  bool AllArrived() {
    bool all = true;
    for (Walker& w : walkers) {
      w.closest = std::min(w.closest, Horizontal(w.agent->transform().position(), w.goal));
      all = all && w.closest < 1.0f;
    }
    return all;
  }
  StaleLog stale;  // outlives the engine
  Engine engine;
  NavigationSystem& nav;
  std::vector<Walker> walkers;
};

// Two streams crossing each other, and a block more than a region crowd
// first has room for, each walked by one crowd and by regions: every agent
// arrives, changing region on the way.
TEST(CrowdRegionsTest, AgentsWalkAcrossRegionBordersToTheirDestinations) {
  for (const bool block : {false, true}) {
    for (const int regionAgents : {INT_MAX, 8}) {
      SCOPED_TRACE(std::string(block ? "block" : "streams") + (regionAgents == 8 ? " in regions" : " in one crowd"));
      World w(Regions(regionAgents, 4.0f, block ? 20.0f : 10.0f));
      if (block) w.AddBlock();
      else w.AddCrossers(20);
      w.engine.RunFrame(kFrame);
      std::vector<int> first;
      for (const Walker& x : w.walkers) first.push_back(x.agent->crowdRegion());
      bool sawCopies = false;
      for (int i = 0; i < 60 * 40 && !w.AllArrived(); ++i) {
        w.engine.RunFrame(kFrame);
        sawCopies = sawCopies || (w.nav.regions() && w.nav.regions()->ghostCount() > 0);
      }
      EXPECT_EQ(sawCopies, regionAgents == 8);
      const bool split = w.nav.regions() != nullptr;
      EXPECT_EQ(split, regionAgents == 8);
      if (split) {
        EXPECT_GT(w.nav.regions()->regionCount(), block ? 2 : 4);
      }
      for (size_t i = 0; i < w.walkers.size(); ++i) {
        const Walker& x = w.walkers[i];
        EXPECT_LT(x.closest, 1.0f) << x.agent->ToString();
        EXPECT_LT(Horizontal(x.agent->transform().position(), x.goal), 1.5f) << x.agent->ToString();
        if (split) {
          EXPECT_NE(x.agent->crowdRegion(), first[i]) << x.agent->ToString() << " stayed in its region";
        }
        EXPECT_EQ(x.agent->destination(), x.goal);
        EXPECT_TRUE(x.agent->hasPath());
      }
    }
  }
}

// Two agents meet head-on exactly on a border, each owned by the region on
// its own side: only the copy across the border keeps them apart. With the
// default border they pass as in one crowd; copied only when a unit apart,
// they meet late and brush.
TEST(CrowdRegionsTest, AgentsOnEitherSideOfABorderAvoidEachOther) {
  auto closestPass = [](const NavMeshBuildSettings& settings) {
    World w(settings);
    NavMeshAgent& a = w.Add({-8, 0, 5}, {8, 0, 5.1f});
    NavMeshAgent& b = w.Add({8, 0, 5.1f}, {-8, 0, 5});
    float closest = 100.0f;
    for (int i = 0; i < 60 * 8; ++i) {
      w.engine.RunFrame(kFrame);
      closest = std::min(closest, Horizontal(a.transform().position(), b.transform().position()));
    }
    EXPECT_LT(Horizontal(a.transform().position(), {8, 0, 5.1f}), 0.6f);
    EXPECT_LT(Horizontal(b.transform().position(), {-8, 0, 5}), 0.6f);
    return closest;
  };
  const float oneCrowd = closestPass(Regions(INT_MAX));
  EXPECT_GT(oneCrowd, 1.2f);
  EXPECT_NEAR(closestPass(Regions(1, 4.0f)), oneCrowd, 0.05f);
  EXPECT_LT(closestPass(Regions(1, 0.0f)), oneCrowd - 0.2f);
}

void ExpectSamePoses(const World& x, const World& y, int frame) {
  for (size_t i = 0; i < x.walkers.size(); ++i) {
    const Vector3 p = x.walkers[i].agent->transform().position(), q = y.walkers[i].agent->transform().position();
    const Vector3 u = x.walkers[i].agent->velocity(), v = y.walkers[i].agent->velocity();
    const Quaternion a = x.walkers[i].agent->transform().rotation(), b = y.walkers[i].agent->transform().rotation();
    ASSERT_TRUE(std::memcmp(&p, &q, sizeof p) == 0 && std::memcmp(&u, &v, sizeof u) == 0 &&
                std::memcmp(&a, &b, sizeof a) == 0)
        << "frame " << frame << ", " << x.walkers[i].agent->ToString() << ": " << p << " against " << q;
  }
}

// Reading every pose (ExpectSamePoses does) refreshes the world values, so
// each frame's writes tell the watchers again.
void ExpectSameStaleOrder(World& x, World& y, int frame) {
  ASSERT_EQ(x.stale.tags, y.stale.tags) << "frame " << frame;
  x.stale.tags.clear();
  y.stale.tags.clear();
}

// With workers the region tasks write the poses of agents on root objects,
// and the watchers are told in agent order afterwards: poses, velocities
// and the watchers' calls must come out as on one thread.
TEST(CrowdRegionsTest, ThreadCountDoesNotChangeAnyStep) {
  for (const bool block : {false, true}) {
    SCOPED_TRACE(block ? "block" : "streams");
    const NavMeshBuildSettings settings = Regions(8, 4.0f, block ? 20.0f : 10.0f);
    World one(settings, 1), four(settings, 4);
    for (World* w : {&one, &four}) {
      if (block) w->AddBlock();
      else w->AddCrossers(30);
    }
    size_t told = 0;
    for (int i = 0; i < 60 * 12; ++i) {
      one.engine.RunFrame(kFrame);
      four.engine.RunFrame(kFrame);
      ASSERT_TRUE(four.nav.sharedWriteBack()) << "frame " << i;
      told += four.stale.tags.size();
      ExpectSamePoses(one, four, i);
      ExpectSameStaleOrder(one, four, i);
      if (HasFatalFailure()) return;
    }
    EXPECT_GT(told, 1000u);
    EXPECT_GT(four.nav.regions()->regionCount(), 2);
  }
}

// Where a task's write could reach another agent or a watcher below a
// root, the poses are written on the main thread in agent order, and the
// results stay those of one thread.
TEST(CrowdRegionsTest, TangledAgentsWriteTheirPosesInAgentOrder) {
  enum class Tangle { ChildAgent, TwoOnOneObject, WatchedChild };
  const struct {
    Tangle tangle;
    const char* what;
  } cases[] = {
      {Tangle::ChildAgent, "an agent on a child of another's object, before it in the registry"},
      {Tangle::TwoOnOneObject, "two agents on one object"},
      {Tangle::WatchedChild, "a watched child of an agent's object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StaleLog childLog;  // outlives both engines
    World one(Regions(8), 1), four(Regions(8), 4);
    for (World* w : {&one, &four}) {
      SceneObject& child = w->engine.CreateObject("Child");
      if (c.tangle == Tangle::ChildAgent) {
        child.transform().SetPosition({-25, 0, 3});
        child.AddComponent<NavMeshAgent>().SetDestination({25, 0, 3});
      }
      w->AddCrossers(30);
      NavMeshAgent& first = *w->walkers.front().agent;
      child.transform().SetParent(&first.transform());
      if (c.tangle == Tangle::TwoOnOneObject)
        first.sceneObject().AddComponent<NavMeshAgent>().SetDestination({0, 0, 0});
      if (c.tangle == Tangle::WatchedChild) child.transform().SetWatcher(&childLog, -1);
    }
    for (int i = 0; i < 60 * 4; ++i) {
      one.engine.RunFrame(kFrame);
      four.engine.RunFrame(kFrame);
      ASSERT_FALSE(four.nav.sharedWriteBack()) << "frame " << i;
      ExpectSamePoses(one, four, i);
      ExpectSameStaleOrder(one, four, i);
      if (HasFatalFailure()) return;
    }
  }
}

// Below the threshold the agents share the single crowd exactly as with no
// regions at all; crossing it both ways moves them over without losing
// their walk.
TEST(CrowdRegionsTest, SmallCrowdsStayInOneCrowdAndJoinBackWhole) {
  World plain(Regions(INT_MAX)), below(Regions(40));
  plain.AddCrossers(19);
  below.AddCrossers(19);
  for (int i = 0; i < 120; ++i) {
    plain.engine.RunFrame(kFrame);
    below.engine.RunFrame(kFrame);
    ExpectSamePoses(plain, below, i);
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(below.nav.regions(), nullptr);
  EXPECT_EQ(below.walkers.front().agent->crowd(), below.nav.crowd());

  // Two more make 40: split. Then 21 leave: 19 is below half, so they join back.
  below.Add({-26, 0, 27}, {26, 0, 27});
  below.Add({26, 0, -27}, {-26, 0, -27});
  below.engine.RunFrame(kFrame);
  ASSERT_NE(below.nav.regions(), nullptr);
  for (int i = 0; i < 30; ++i) below.engine.RunFrame(kFrame);
  std::vector<Walker> kept;
  for (size_t i = 0; i < below.walkers.size(); ++i) {
    if (i < 21) below.walkers[i].agent->sceneObject().SetActive(false);
    else kept.push_back(below.walkers[i]);
  }
  below.walkers = kept;
  ASSERT_EQ(below.nav.agentCount(), 19);
  std::vector<Vector3> velocities;
  for (const Walker& x : below.walkers) velocities.push_back(x.agent->velocity());
  below.engine.RunFrame(kFrame);
  EXPECT_EQ(below.nav.regions(), nullptr);
  for (size_t i = 0; i < below.walkers.size(); ++i) {
    EXPECT_EQ(below.walkers[i].agent->crowd(), below.nav.crowd());
    // Joining back keeps each walk going: no agent starts again from a stand.
    EXPECT_GT(Vector3::Dot(below.walkers[i].agent->velocity(), velocities[i]), 0.0f)
        << below.walkers[i].agent->ToString();
  }
  for (int i = 0; i < 60 * 40 && !below.AllArrived(); ++i) below.engine.RunFrame(kFrame);
  EXPECT_TRUE(below.AllArrived());
}

// A walker crossing into a square where no region was made yet makes one.
// Four agents standing just across the border from it, earlier in the
// registry, are copied into it in that very step: it sees them as soon as
// it is there. Besides them, only the walker is copied, back into the
// region it left.
TEST(CrowdRegionsTest, ARegionMadeByAMoveSeesTheAgentsAlreadyNearIt) {
  World w(Regions(4));
  for (int i = 0; i < 4; ++i) {
    const Vector3 at(-2, 0, 0.6f + 1.2f * static_cast<float>(i));
    w.Add(at, at);
  }
  w.Add({-4, 0, 8}, {6, 0, 8});
  int made = -1;
  for (int frame = 0; frame < 60 * 4 && made < 0; ++frame) {
    w.engine.RunFrame(kFrame);
    ASSERT_NE(w.nav.regions(), nullptr);
    if (w.nav.regions()->regionCount() == 2) made = w.nav.regions()->ghostCount();
  }
  EXPECT_EQ(made, 5);
}

// The default limit leaves room for crowds of several thousand fighters.
TEST(CrowdRegionsTest, MoreThanAThousandAgentsAllJoinTheCrowd) {
  World w(NavMeshBuildSettings{});
  for (int i = 0; i < 1200; ++i) {
    const Vector3 at(-29.0f + 1.45f * static_cast<float>(i % 40), 0, -29.0f + 1.9f * static_cast<float>(i / 40));
    w.Add(at, at + Vector3(0, 0, 1));
  }
  w.engine.RunFrames(3, kFrame);
  ASSERT_NE(w.nav.regions(), nullptr);
  int placed = 0;
  for (const Walker& x : w.walkers) placed += x.agent->isOnNavMesh();
  EXPECT_EQ(placed, 1200);
  EXPECT_EQ(w.engine.log().Count(LogLevel::Warning), 0u);
}

}  // namespace
}  // namespace nox::test
