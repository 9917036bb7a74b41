/*
 * Checks that the camera rig puts its follow point under the creature at ground height each frame.
 * The creature is not handed to the rig: the fixture registers it as the level manager's player,
 * and the rig is given just the point to move. Tests therefore place the creature, run a frame and
 * read the point's world position.
 */
#include "game/flow/LevelManager.h"
#include "game/hud/CameraController.h"
#include "game/player/PlayerController.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

class CameraControllerTest : public GameTest {
 protected:
  // The creature alone, switched off: only its position matters here.
  Transform& Creature() {
    SceneObject& o = Make("creature");
    o.AddComponent<PlayerController>().SetEnabled(false);
    auto& level = Make("level").AddComponent<LevelManager>();
    DesignValues::SetRef(level, "player", o.GetComponent<PlayerController>());
    return o.transform();
  }
  Transform& Rig(Transform& followPoint) {
    auto& c = Make("camera rig").AddComponent<CameraController>();
    DesignValues::SetRef(c, "follow_point", &followPoint);
    return c.transform();
  }
};

TEST_F(CameraControllerTest, FollowPointIsOnTheGroundUnderTheCreatureAfterEachFrame) {
  Transform& creature = Creature();
  Transform& point = Make("follow point").transform();
  Rig(point);
  creature.SetPosition({3, 2.5f, -7});
  Frame();
  // x and z are copied and the height becomes 0, whether the creature is above the ground (2.5) or
  // below it (-4, next).
  EXPECT_EQ(point.position(), Vector3(3, 0, -7));
  creature.SetPosition({-1, -4, 2});
  Frame();
  EXPECT_EQ(point.position(), Vector3(-1, 0, 2));
}

TEST_F(CameraControllerTest, FollowPointUnderAMovedParentStillEndsUnderTheCreature) {
  Transform& creature = Creature();
  Transform& holder = Make("holder").transform();
  holder.SetPosition({10, 1, 0});
  // With the parent shifted and turned, a point placed in local coordinates would land elsewhere.
  // The turn brings rounding, hence the tolerance instead of exact equality.
  holder.SetEulerAngles({0, 90, 0});
  Transform& point = Make("follow point", &holder).transform();
  Rig(point);
  creature.SetPosition({3, 2.5f, -7});
  Frame();
  EXPECT_LT((point.position() - Vector3(3, 0, -7)).magnitude(), 1e-5f);
  holder.SetPosition({-5, 0, 4});  // the creature stands still, the point's parent moves
  Frame();
  EXPECT_LT((point.position() - Vector3(3, 0, -7)).magnitude(), 1e-5f);
}

TEST_F(CameraControllerTest, MissingFollowPointFailsOnlyItsOwnCallback) {
  Transform& creature = Creature();
  // This rig has no follow point and is created before the working one, so its error must not stop
  // the second rig from updating in the same frame.
  Make("camera rig").AddComponent<CameraController>();
  Transform& point = Make("follow point").transform();
  Rig(point);
  creature.SetPosition({1, 1, 1});
  Frame();
  EXPECT_EQ(Errors(), 1u);
  EXPECT_EQ(point.position(), Vector3(1, 0, 1));
}

}  // namespace
}  // namespace nox::test
