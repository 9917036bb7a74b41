#pragma once
#include "engine/core/Engine.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"
#include "support/EngineTest.h"

namespace nox::test {

// A 20 x 20 floor around the origin with a wall across the middle (x in
// [-1, 1], z in [-5, 5], 2 high) and a separate 4 x 4 island at x = 30.
class NavTest : public EngineTest {
 protected:
  NavTest() : nav(NavigationSystem::Of(engine)) {}

  static NavMeshGeometry Level() {
    NavMeshGeometry g;
    g.AddGround({0, 0, 0}, {20, 20});
    g.AddBox({0, 1, 0}, {2, 2, 10});
    g.AddGround({30, 0, 0}, {4, 4});
    return g;
  }
  void BuildLevel() { ASSERT_TRUE(nav.Build(Level()).ok()) << "level build failed"; }

  NavMeshAgent& MakeAgent(Vector3 at, std::string name = "Agent") {
    SceneObject& o = Make(std::move(name));
    o.transform().SetPosition(at);
    return o.AddComponent<NavMeshAgent>();
  }

  NavigationSystem& nav;
};

}  // namespace nox::test
