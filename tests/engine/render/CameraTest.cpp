/*
 * Checks the camera's projection on a portrait screen of 1080 by 1920 and the choice of the main
 * camera. Points go from world to screen and back, and the picking ray must agree with both
 * directions. The last test changes depth, activity and lifetime step by step, so each expectation
 * depends on the ones before it.
 */
#include <gtest/gtest.h>

#include "engine/core/Mathf.h"
#include "engine/render/Camera.h"
#include "support/EngineTest.h"

namespace nox {
namespace {

class CameraTest : public test::EngineTest {
 protected:
  CameraTest() {
    engine.screen().width = 1080;
    engine.screen().height = 1920;
  }
  Camera& Cam(std::string name = "Main Camera") { return Make(std::move(name)).AddComponent<Camera>(); }
};

TEST_F(CameraTest, PointOnTheRightEdgeProjectsOntoTheScreenWidth) {
  Camera& cam = Cam();
  cam.transform().SetPosition(Vector3(3, 4, -5));
  cam.transform().SetEulerAngles(Vector3(20, 30, 0));
  // Half extents of the view at distance 1; multiplying by the depth gives the edge at that
  // distance.
  float halfH = std::tan(cam.fieldOfView * 0.5f * Mathf::Deg2Rad);
  float halfW = halfH * cam.aspect();
  const float depth = 10.0f;
  Vector3 edge = cam.transform().TransformPoint(Vector3(halfW * depth, 0.25f * halfH * depth, depth));
  Vector3 s = cam.WorldToScreenPoint(edge);
  // Compared exactly, because rounding even slightly above 1080 would put the edge point off
  // screen in the test below.
  EXPECT_EQ(s.x, 1080.0f);
  // A quarter of the way from centre to top is 0.5 + 0.25 / 2 = 0.625 of the height, or 1200.
  EXPECT_NEAR(s.y, 1920.0f * 0.625f, 1e-2f);
  EXPECT_NEAR(s.z, depth, 1e-4f);
  EXPECT_FALSE(s.x > static_cast<float>(engine.screen().width)) << "an edge point is on screen";
}

TEST_F(CameraTest, ScreenPointsAndRaysRoundTrip) {
  Camera& cam = Cam();
  cam.transform().SetPosition(Vector3(0, 10, -10));
  cam.transform().SetEulerAngles(Vector3(45, 0, 0));
  Ray centre = cam.ScreenPointToRay(Vector2(540, 960));
  EXPECT_GT(Vector3::Dot(centre.direction, cam.forward()), 0.99999f);

  const Vector3 screen(200, 1500, 7);
  Vector3 world = cam.ScreenToWorldPoint(screen);
  Vector3 back = cam.WorldToScreenPoint(world);
  EXPECT_NEAR(back.x, screen.x, 1e-2f);
  EXPECT_NEAR(back.y, screen.y, 1e-2f);
  Ray ray = cam.ScreenPointToRay(Vector2(screen.x, screen.y));
  Vector3 toWorld = (world - ray.origin).normalized();
  EXPECT_GT(Vector3::Dot(toWorld, ray.direction), 0.99999f) << "the ray passes through the point";
}

TEST_F(CameraTest, MainCameraIsTheDeepestAndEmptyOnceDestroyed) {
  EXPECT_FALSE(Camera::Main(engine));
  Camera& main = Cam();
  Camera& overlay = Cam("Minimap");
  // Without the flag its greater depth of 5 does not count.
  overlay.isMain = false;
  overlay.depth = 5;
  EXPECT_EQ(Camera::Main(engine).get(), &main);

  Camera& boss = Cam("Boss Camera");
  boss.depth = 1;
  EXPECT_EQ(Camera::Main(engine).get(), &boss);
  boss.sceneObject().SetActive(false);
  EXPECT_EQ(Camera::Main(engine).get(), &main);

  Ref<Camera> held = Camera::Main(engine);
  engine.Destroy(main.sceneObject());
  Frame();
  EXPECT_FALSE(held) << "a held main camera reads as empty";
  // The minimap camera still exists and the boss camera is merely inactive, yet neither qualifies.
  EXPECT_FALSE(Camera::Main(engine));
}

}  // namespace
}  // namespace nox
