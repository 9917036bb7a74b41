#include "engine/runtime/EngineRuntime.h"

#include <unistd.h>

#include <filesystem>

#include "engine/ai/AiWorld.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scenes/SceneManager.h"
#include "support/EngineTest.h"

namespace nox::test {
namespace {

class EngineRuntimeTest : public EngineTest {
 protected:
  EngineRuntimeTest() {
    dataDir = std::filesystem::temp_directory_path() / ("nox-runtime-" + std::to_string(::getpid()));
    InstallEngineRuntime(engine, {"tests/data/runtime", dataDir});
  }
  ~EngineRuntimeTest() override { std::filesystem::remove_all(dataDir); }
  std::filesystem::path dataDir;
};

TEST_F(EngineRuntimeTest, LoadedSceneGetsANavigationMeshAroundItsWalls) {
  ASSERT_TRUE(SceneManager::Of(engine).LoadBootScene());
  Frames(3);
  ASSERT_EQ(engine.activeScene().name(), "Arena");
  auto& nav = NavigationSystem::Of(engine);
  ASSERT_TRUE(nav.hasNavMesh()) << (engine.log().entries().empty() ? "" : engine.log().entries().back().message);
  NavMeshPath path;
  ASSERT_TRUE(nav.CalculatePath({0, 0, -5}, {0, 0, 5}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  // The wall spans x in [-6, 6] at z = 0: the path must bend round one end.
  bool aroundTheWall = false;
  for (Vector3 c : path.corners) aroundTheWall |= std::abs(c.x) > 5.5f;
  EXPECT_TRUE(aroundTheWall);
}

TEST_F(EngineRuntimeTest, WallsBlockTheEnemiesSight) {
  ASSERT_TRUE(SceneManager::Of(engine).LoadBootScene());
  Frames(3);
  Frame(0.02f);  // a physics step puts the loaded colliders in the world
  auto& ai = AiWorld::Of(engine);
  EXPECT_TRUE(ai.IsBlocked({0, 1, -5}, {0, 1, 5}));
  EXPECT_FALSE(ai.IsBlocked({8, 1, -5}, {8, 1, 5}));
  EXPECT_EQ(engine.GetSystem<PhysicsWorld>()->NameToLayer("Wall"), 8);
}

}  // namespace
}  // namespace nox::test
