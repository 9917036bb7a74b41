/*
 * Runs an engine with the whole runtime installed over the assets in tests/data/runtime. The scene
 * tests load the boot scene and then ask the navigation, AI and physics systems what they made of
 * its walls. The last test breaks a copy of those assets and expects the asset check to name the
 * faulty place.
 */
#include "engine/runtime/EngineRuntime.h"

#include <filesystem>

#include "engine/ai/AiWorld.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scenes/SceneManager.h"
#include "support/EngineTest.h"
#include "support/Files.h"

namespace nox::test {
namespace {

// Members are built in order before the constructor's body: scratch must stay ahead of dataDir,
// which takes its path, and both are ready when the runtime is installed.
class EngineRuntimeTest : public EngineTest {
 protected:
  EngineRuntimeTest() { InstallEngineRuntime(engine, {"tests/data/runtime", dataDir}); }
  ScratchDir scratch{"runtime"};
  std::filesystem::path dataDir = scratch.path();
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
  // A straight path would keep x at 0. The limit lies half a unit inside the wall's end at 6,
  // which leaves room for where the mesh puts its corner.
  for (Vector3 c : path.corners) aroundTheWall |= std::abs(c.x) > 5.5f;
  EXPECT_TRUE(aroundTheWall);
}

// Loading a scene again (a level reloaded after a death) serves its
// navigation mesh from the first bake.
TEST_F(EngineRuntimeTest, AReloadedSceneKeepsItsFirstBake) {
  auto& scenes = SceneManager::Of(engine);
  ASSERT_TRUE(scenes.LoadBootScene());
  // With the boot load this makes four loads of Arena, for which the cache must count a single
  // bake.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(scenes.LoadScene("Arena"));
  auto& nav = NavigationSystem::Of(engine);
  EXPECT_EQ(nav.meshCache().bakes(), 1);
  ASSERT_TRUE(nav.hasNavMesh());
  NavMeshPath path;
  ASSERT_TRUE(nav.CalculatePath({0, 0, -5}, {0, 0, 5}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
}

TEST_F(EngineRuntimeTest, WallsBlockTheEnemiesSight) {
  ASSERT_TRUE(SceneManager::Of(engine).LoadBootScene());
  Frames(3);
  Frame(0.02f);  // a physics step puts the loaded colliders in the world
  auto& ai = AiWorld::Of(engine);
  EXPECT_TRUE(ai.IsBlocked({0, 1, -5}, {0, 1, 5}));
  // At x = 8 the line passes beyond the wall's end at 6, so sight is free.
  EXPECT_FALSE(ai.IsBlocked({8, 1, -5}, {8, 1, 5}));
  EXPECT_EQ(engine.GetSystem<PhysicsWorld>()->NameToLayer("Wall"), 8);
}

}  // namespace
}  // namespace nox::test

#include <fstream>
#include <sstream>

#include "engine/assets/AssetChecker.h"

namespace nox::test {
namespace {

TEST(LayerSettingsCheck, BrokenLayerFileIsReportedWithItsPlace) {
  namespace fs = std::filesystem;
  ScratchDir scratch("layers");
  fs::path root = scratch.path();
  fs::copy("tests/data/runtime", root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // Replaces the copied layer file. The temporary stream closes at the end of the statement, so
  // the text is on disk before the engine starts.
  std::ofstream(root / "settings" / "layers.json") << R"({"layers": [{"index": 40, "name": "Far"}]})";
  {
    Engine engine;
    // Installing gets through in spite of the bad index; the problem is looked for in the output
    // of CheckAssets.
    InstallEngineRuntime(engine, {root, root / "data"});
    std::ostringstream out;
    EXPECT_EQ(CheckAssets(engine, out), 1);
    EXPECT_NE(out.str().find("settings/layers.json: layers[0]: index 40 is outside 0..31"), std::string::npos)
        << out.str();
  }
}

}  // namespace
}  // namespace nox::test
