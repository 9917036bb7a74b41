/*
 * Checks that a PathDrawer turns the route its agent would take into the points of a LineRenderer,
 * without making the agent walk. The expected route is asked from the same agent on a small
 * navigation mesh and compared with the line corner by corner. Clearing, calls by name and missing
 * references are tried on the same setup.
 */
#include "engine/core/MissingReferenceError.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/render/LineRenderer.h"
#include "game/player/PathDrawer.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

// A 20 x 20 floor with a wall across the middle (x in [-1, 1], z in [-5, 5])
// and a separate island at x = 30; the agent stands west of the wall and the
// drawer hangs 1.5 above the floor.
class PathDrawerTest : public GameTest {
 protected:
  void SetUp() override {
    NavMeshGeometry g;
    g.AddGround({0, 0, 0}, {20, 20});
    g.AddBox({0, 1, 0}, {2, 2, 10});
    g.AddGround({30, 0, 0}, {4, 4});
    ASSERT_TRUE(NavigationSystem::Of(engine).Build(g).ok());
    SceneObject& walker = Make("Walker");
    walker.transform().SetPosition({-5, 0, 0});
    agent = &walker.AddComponent<NavMeshAgent>();
    SceneObject& holder = Make("Holder");
    holder.transform().SetPosition({0, 1, 0});
    SceneObject& o = Make("Path", &holder.transform());
    // The parent's height of 1 plus the local 0.5 gives the 1.5 that ExpectLineAlong looks for; a
    // drawer using its local height would fail.
    o.transform().SetLocalPosition({3, 0.5f, 3});
    line = &o.AddComponent<LineRenderer>();
    drawer = &o.AddComponent<PathDrawer>();
    drawer->agent = agent;
    drawer->lineRenderer = line;
    Frame();
  }
  // Works the path out afresh from where the agent stands. Calculating gives the agent no
  // destination, so it does not set off.
  NavMeshPath Expected(Vector3 to) const {
    NavMeshPath p;
    agent->CalculatePath(to, p);
    return p;
  }
  void ExpectLineAlong(const NavMeshPath& p) const {
    // A count mismatch ends the helper here, before the loop could read past the expected corners.
    ASSERT_EQ(line->positionCount(), static_cast<int>(p.corners.size()));
    for (int i = 0; i < line->positionCount(); ++i) {
      Vector3 c = p.corners[static_cast<size_t>(i)];
      EXPECT_EQ(line->GetPosition(i), Vector3(c.x, 1.5f, c.z)) << "corner " << i;
    }
  }

  NavMeshAgent* agent = nullptr;
  LineRenderer* line = nullptr;
  PathDrawer* drawer = nullptr;
};

TEST_F(PathDrawerTest, DrawsTheCornersAtTheDrawersHeightWithoutWalking) {
  NavMeshPath p = Expected({5, 0, 0});
  ASSERT_EQ(p.status, NavMeshPathStatus::PathComplete);
  ASSERT_GE(p.corners.size(), 4u) << "around an end of the wall";
  drawer->SetPoint({5, 0, 0});
  ExpectLineAlong(p);
  Frames(30);
  EXPECT_EQ(agent->transform().position().x, -5.0f);
  EXPECT_FALSE(agent->hasPath());

  // A shorter path leaves no stale points behind.
  drawer->SetPoint({-5, 0, 6});
  ExpectLineAlong(Expected({-5, 0, 6}));
  // Nothing stands between (-5, 0, 0) and (-5, 0, 6), so the start and the end are the whole path.
  EXPECT_EQ(line->positionCount(), 2);
}

TEST_F(PathDrawerTest, UnreachablePointsDrawWhatTheNavigationReturns) {
  NavMeshPath partial = Expected({30, 0, 0});
  ASSERT_EQ(partial.status, NavMeshPathStatus::PathPartial);
  drawer->SetPoint({30, 0, 0});
  ExpectLineAlong(partial);
  drawer->SetPoint({0, 0, 100});  // no mesh near it
  // An empty result must also wipe the partial path drawn just before.
  EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(PathDrawerTest, ClearEmptiesTheLineAndEventListsReachBothOperations) {
  drawer->Clear();
  EXPECT_EQ(line->positionCount(), 0);
  EXPECT_TRUE(drawer->Call("SetPoint", CallArg{Vector3(5, 0, 0)}));
  ExpectLineAlong(Expected({5, 0, 0}));
  EXPECT_TRUE(drawer->Call("Clear", CallArg{}));
  EXPECT_EQ(line->positionCount(), 0);
  // A true result does not mean that a point was set: the number is rejected with an error in the
  // log and nothing is drawn.
  EXPECT_TRUE(drawer->Call("SetPoint", CallArg{2.0f}));
  EXPECT_EQ(line->positionCount(), 0);
  EXPECT_TRUE(engine.log().Contains(LogLevel::Error, "PathDrawer.SetPoint on 'Path' needs a point"));
}

TEST_F(PathDrawerTest, MissingReferencesEndOnlyTheCall) {
  drawer->agent = nullptr;
  EXPECT_THROW(drawer->SetPoint({5, 0, 0}), MissingReferenceError);
  // Put back so that the next throw can come from the line renderer alone.
  drawer->agent = agent;
  drawer->lineRenderer = nullptr;
  EXPECT_THROW(drawer->Clear(), MissingReferenceError);
}

}  // namespace
}  // namespace nox::test
