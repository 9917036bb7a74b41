/*
 * Checks the game manager's single instance: the first one takes its whole object tree into the
 * keep-alive scene, and a later one gives way.
 */
#include "game/flow/GameManager.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

class GameManagerTest : public GameTest {};

TEST_F(GameManagerTest, KeepsItsObjectAliveAndAsksForSixtyFramesAtCreation) {
  SceneObject& boot = Make("GameManager");
  // The child exists before the manager is added, so the move must carry existing children along.
  SceneObject& loader = Make("Loader", &boot.transform());
  auto& gm = boot.AddComponent<GameManager>();
  EXPECT_EQ(engine.application().targetFrameRate, 60);
  EXPECT_EQ(GameManager::Instance(), &gm);
  EXPECT_EQ(&boot.scene(), &engine.keepAliveScene());
  EXPECT_EQ(&loader.scene(), &engine.keepAliveScene());
}

TEST_F(GameManagerTest, SecondManagerRemovesOnlyItself) {
  auto& first = Make("first").AddComponent<GameManager>();
  SceneObject& other = Make("second");
  Ref<GameManager> second = &other.AddComponent<GameManager>();
  Frame();
  EXPECT_FALSE(second);
  EXPECT_EQ(GameManager::Instance(), &first);
  // The duplicate's object stays in the active scene; just the component goes.
  EXPECT_EQ(&other.scene(), &engine.activeScene());
}

}  // namespace
}  // namespace nox::test
