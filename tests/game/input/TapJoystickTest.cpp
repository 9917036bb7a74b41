#include <memory>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/input/TapJoystick.h"
#include "support/Creature.h"

namespace nox::test {
namespace {

constexpr int kGround = 10;
constexpr int kWall = 8;

// A full-screen tap area; a camera 10 above the origin looking straight
// down; a ground slab (top at y = 0) on the ground layer and a crate on the
// wall layer right under the camera. Taps may hit the ground layer only.
class TapJoystickTest : public CreatureTest {
 protected:
  void SetUp() override {
    engine.AddSystem(std::make_unique<PhysicsWorld>(engine)).SetGravity(Vector3::zero());
    NavMeshGeometry g;
    g.AddGround({0, 0, 0}, {40, 40});
    ASSERT_TRUE(NavigationSystem::Of(engine).Build(g).ok());
    c = MakeCreature();
    agent = &c.object().AddComponent<NavMeshAgent>();
    DesignValues::SetRef(*c.pc, "agent", agent);

    SceneObject& cam = Make("Camera");
    cam.transform().SetPosition({0, 10, 0});
    cam.transform().SetRotation(Quaternion::Euler(90, 0, 0));
    camera = &cam.AddComponent<Camera>();
    Box("Ground", kGround, {0, -0.5f, 0}, {40, 1, 40});
    Box("Crate", kWall, {0, 1, 0}, {2, 2, 2});

    SceneObject& canvas = Make("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    SceneObject& area = Make("TapArea", &canvas.transform());
    auto& r = area.AddComponent<RectTransform>();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
    area.AddComponent<Image>();
    tap = &area.AddComponent<TapJoystick>();
    DesignValues::Set(*tap, "raycastLayerMask", 1 << kGround);
    Frame();
  }
  void Box(const char* name, int layer, Vector3 at, Vector3 size) {
    SceneObject& o = Make(name);
    o.layer = layer;
    o.transform().SetPosition(at);
    o.AddComponent<BoxCollider>().SetSize(size);
  }
  void Tap(Vector2 p) {
    script.PointerDown(engine.time().frameCount + 1, p);
    script.PointerUp(engine.time().frameCount + 2, p);
    Frames(2);
  }
  // Where the camera's ray through `p` meets the ground's top.
  Vector3 GroundUnder(Vector2 p) const {
    Ray ray = camera->ScreenPointToRay(p);
    Vector3 o = camera->transform().position();
    return o + ray.direction * (-o.y / ray.direction.y);
  }

  Creature c;
  NavMeshAgent* agent = nullptr;
  Camera* camera = nullptr;
  TapJoystick* tap = nullptr;
};

TEST_F(TapJoystickTest, TapOnTheGroundSendsTheFreeCreatureThereThroughMaskedLayers) {
  for (Vector2 p : {Vector2(700, 1300), Vector2(540, 960)}) {  // the second lies right above the crate
    Tap(p);
    EXPECT_TRUE(c.pc->tapping());
    EXPECT_TRUE(c.pc->active_joystick);
    EXPECT_LT(Vector3::Distance(agent->destination(), GroundUnder(p)), 1e-3f) << p;
  }
}

TEST_F(TapJoystickTest, TapThatHitsNothingDoesNothing) {
  DesignValues::Set(*tap, "raycastLayerMask", 1 << kWall);
  Tap({700, 1300});  // beside the crate, over the ground of another layer
  EXPECT_FALSE(c.pc->active_joystick);
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(TapJoystickTest, TapOnADeadCreatureOrWithoutAMainCameraDoesNothing) {
  camera->SetEnabled(false);
  Tap({700, 1300});
  EXPECT_FALSE(c.pc->active_joystick);
  EXPECT_EQ(Errors(), 0u);

  camera->SetEnabled(true);
  c.health->TakeDamage(100.0f, {});
  Tap({700, 1300});
  EXPECT_FALSE(c.pc->active_joystick);
  EXPECT_EQ(agent->destination(), Vector3::zero());
}

}  // namespace
}  // namespace nox::test
