/*
 * Exercises the general helpers for vectors, ranges, random picks, type checks, screen bounds and
 * child objects. The arithmetic tests compare results with hand-worked values, while the random
 * ones either check bounds over many draws or replay the same seed. The scene tests build small
 * object trees in the fixture's engine and run a frame wherever a destroyed object has to be
 * really gone, since destruction is not complete at the call. Camera tests share one main camera,
 * made before the test body starts.
 */
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/combat/HealthController.h"
#include "game/core/Extensions.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

class ExtensionsTest : public GameTest {};

TEST_F(ExtensionsTest, VectorConversionAndDeviation) {
  // The ground plane is kept: x stays x, z becomes y, and the height 2 is dropped.
  EXPECT_EQ(Extensions::ToVector2({1, 2, 3}), Vector2(1, 3));
  const Vector2 turned = Extensions::VectorDeviation({1, 0}, 90);
  // A float cosine of 90 degrees is not exactly zero, hence the tolerance.
  EXPECT_NEAR(turned.x, 0, 1e-7);
  EXPECT_FLOAT_EQ(turned.y, 1);
  const Vector2 back = Extensions::VectorDeviation({2, 1}, 180);
  EXPECT_FLOAT_EQ(back.x, -2);
  EXPECT_FLOAT_EQ(back.y, -1);
  // The cosine-and-sine form of a quarter turn clockwise.
  EXPECT_EQ(Extensions::VectorDeviation({2, 1}, 0, -1), Vector2(1, -2));
}

TEST_F(ExtensionsTest, RemapIsClampedAndGivesTheOutputStartForAnEmptyInputRange) {
  struct Case {
    float iMin, iMax, value, want;
  };
  // The last row has a reversed input range: (2.5 - 10) / (0 - 10) = 0.75, which lands on 175. In
  // the row 3..3 the width is zero, so the result is the output start and no division by zero may
  // show.
  const Case cases[] = {{0, 10, 5, 150}, {0, 10, 20, 200}, {0, 10, -5, 100}, {3, 3, 7, 100}, {10, 0, 2.5f, 175}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.iMin << ".." << c.iMax << " at " << c.value);
    EXPECT_FLOAT_EQ(Extensions::Remap(c.iMin, c.iMax, 100, 200, c.value), c.want);
  }
}

TEST_F(ExtensionsTest, CalculateAngleIsCounterclockwiseFromUpAndGives360TowardUp) {
  struct Case {
    Vector2 from, to;
    float want;
  };
  // Straight up reads 360 and not 0; the value 0 is left for two points that coincide, as in the
  // row from (2, 3) to (2, 3).
  const Case cases[] = {
      {{0, 0}, {0, 1}, 360}, {{0, 0}, {-1, 0}, 90}, {{0, 0}, {0, -1}, 180}, {{0, 0}, {1, 0}, 270},
      {{0, 0}, {-1, 1}, 45}, {{2, 3}, {2, 3}, 0},   {{5, 5}, {5, 9}, 360},   {{1, 1}, {2, 1}, 270},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
    EXPECT_NEAR(Extensions::CalculateAngle(c.from, c.to), c.want, 1e-4);
  }
  // With one argument the vector itself is the direction, as if measured from the origin.
  EXPECT_FLOAT_EQ(Extensions::CalculateAngle({0, 1}), 360);
  EXPECT_FLOAT_EQ(Extensions::CalculateAngle({-3, 0}), 90);
}

TEST_F(ExtensionsTest, RandomPointAroundDrawsTheWholeDegreeAngleBeforeTheDistance) {
  const Vector3 p{1, 2, 3};
  for (int i = 0; i < 50; ++i) {
    // With true the point lies on the circle itself, so its horizontal distance is the full 5;
    // with false, further down, the distance is drawn as well.
    const Vector3 q = Extensions::GetRandomCoordinatesAroundPoint(p, 5, true, engine.random());
    EXPECT_FLOAT_EQ(q.y, 2);
    EXPECT_NEAR(std::hypot(q.x - p.x, q.z - p.z), 5, 1e-5);
  }
  // A second generator with the same seed repeats the helper's draws. The match holds only if the
  // helper takes the angle first and the distance second, with the same kinds of range.
  Random replay(99);
  engine.random().Seed(99);
  const Vector3 inside = Extensions::GetRandomCoordinatesAroundPoint(p, 5, false, engine.random());
  // Integer bounds ask for a whole number of degrees, while the float bounds on the next line ask
  // for a continuous distance.
  const float a = static_cast<float>(replay.Range(0, 360)) * 0.017453292f;
  const float d = replay.Range(0.0f, 5.0f);
  EXPECT_FLOAT_EQ(inside.x, p.x + std::cos(a) * d);
  EXPECT_FLOAT_EQ(inside.z, p.z + std::sin(a) * d);
  EXPECT_FLOAT_EQ(inside.y, 2);
}

TEST_F(ExtensionsTest, RandomPointInsideRectangleStaysInTheXYRectangle) {
  // These flags catch a helper that stays inside the bounds merely because it returns the centre
  // or keeps to one side.
  bool left = false, right = false;
  for (int i = 0; i < 200; ++i) {
    // The sizes are half extents: 2 and 1 around (10, 20) allow x from 8 to 12 and y from 19 to
    // 21.
    const Vector3 q = Extensions::GetRandomPointInsideRectangle({10, 20, 30}, 2, 1, engine.random());
    EXPECT_GE(q.x, 8);
    EXPECT_LE(q.x, 12);
    EXPECT_GE(q.y, 19);
    EXPECT_LE(q.y, 21);
    EXPECT_FLOAT_EQ(q.z, 30);
    left |= q.x < 10;
    right |= q.x > 10;
  }
  EXPECT_TRUE(left && right);
}

TEST_F(ExtensionsTest, ListHelpersGiveTheDefaultOnEmptyLists) {
  EXPECT_EQ(Extensions::GetRandomItem(std::vector<int>{}, engine.random()), 0);
  EXPECT_EQ(Extensions::GetLast(std::vector<std::string>{}), "");
  EXPECT_FALSE(Extensions::GetLast(std::vector<Ref<SceneObject>>{}));
  EXPECT_EQ(Extensions::GetLast(std::vector<std::string>{"a", "b", "c"}), "c");
  EXPECT_EQ(Extensions::GetRandomItem(std::array<int, 0>{}, engine.random()), 0);

  const std::vector<int> list{1, 2, 3};
  const std::array<int, 3> array{4, 5, 6};
  // Slots 1 to 3 count picks from the vector and 4 to 6 picks from the array. Slot 0 would catch a
  // default value returned for a list that has items, and at() throws for anything outside the
  // slots.
  std::vector<int> seen(7, 0);
  for (int i = 0; i < 300; ++i) {
    ++seen.at(static_cast<size_t>(Extensions::GetRandomItem(list, engine.random())));
    ++seen.at(static_cast<size_t>(Extensions::GetRandomItem(array, engine.random())));
  }
  EXPECT_EQ(seen[0], 0);
  for (int v = 1; v <= 6; ++v) EXPECT_GT(seen[static_cast<size_t>(v)], 0) << v;
}

TEST_F(ExtensionsTest, IsAAcceptsDerivedTypesAndRejectsEmptyOnes) {
  auto& health = Make("fighter").AddComponent<HealthController>();
  EXPECT_TRUE(Extensions::IsA<HealthController>(&health));
  EXPECT_TRUE(Extensions::IsA<Behaviour>(&health));
  EXPECT_FALSE(Extensions::IsA<Camera>(&health));
  EXPECT_FALSE(Extensions::IsA<Behaviour>(static_cast<Object*>(nullptr)));
  Ref<HealthController> ref(&health);
  EXPECT_TRUE(Extensions::IsA<Component>(ref));
  // The object goes when the next frame has run, so the reference is tested after it and health is
  // not touched again.
  engine.Destroy(health.sceneObject());
  Frame();
  EXPECT_FALSE(Extensions::IsA<Component>(ref));
}

// The camera is a member with an initializer, so it is made after the base fixture is ready and
// before a test body runs.
class OutOfScreenTest : public GameTest {
 protected:
  // Looks along +z from the origin over the 1080 x 1920 screen.
  Camera& main = Make("main camera").AddComponent<Camera>();
};

TEST_F(OutOfScreenTest, EdgesCountAsOnScreenAndDepthIsNotLookedAt) {
  struct Case {
    Vector3 screen;  // where the point is put, in pixels at depth z (negative: behind)
    bool out;
  };
  // Both ends of each axis belong to the screen: 0 and 1080 across, 0 and 1920 up. One pixel
  // beyond any of them is out.
  const Case cases[] = {
      {{540, 960, 10}, false},  {{1080, 960, 10}, false}, {{0, 960, 10}, false},  {{540, 1920, 10}, false},
      {{540, 0, 10}, false},    {{1081, 960, 10}, true},  {{-1, 960, 10}, true},  {{540, 1921, 10}, true},
      {{540, -1, 10}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen);
    // The pixel is turned into a world point here and projected back by the helper, so a row
    // checks the round trip.
    const Vector3 world = main.ScreenToWorldPoint(c.screen);
    EXPECT_EQ(Extensions::IsOutOfScreen(world, {}, engine), c.out);
  }
  // Straight behind the camera projects onto the screen's centre.
  EXPECT_FALSE(Extensions::IsOutOfScreen({0, 0, -10}, {}, engine));
}

TEST_F(OutOfScreenTest, GivenCameraIsUsedAndAnEmptyOrDestroyedOneMeansTheMainCamera) {
  SceneObject& sideObject = Make("side camera");
  sideObject.transform().SetPosition({100, 0, 0});
  auto& side = sideObject.AddComponent<Camera>();
  // With the flag cleared, an empty camera reference below can only mean the camera at the origin.
  side.isMain = false;
  const Vector3 p{0, 0, 10};
  // The side camera stands 100 to the right, so a point 10 ahead of the origin is far outside its
  // view.
  EXPECT_TRUE(Extensions::IsOutOfScreen(p, &side, engine));
  Ref<Camera> gone(&side);
  engine.Destroy(sideObject);
  Frame();
  EXPECT_FALSE(Extensions::IsOutOfScreen(p, gone, engine));
  EXPECT_FALSE(Extensions::IsOutOfScreen(p, {}, engine));
}

TEST_F(OutOfScreenTest, WithNoCameraAtAllEveryPointIsOffScreen) {
  engine.Destroy(main.sceneObject());
  Frame();
  EXPECT_TRUE(Extensions::IsOutOfScreen({0, 0, 10}, {}, engine));
  EXPECT_EQ(Errors(), 0u);
}

class SceneHelpersTest : public GameTest {};

TEST_F(SceneHelpersTest, ClearChildrenLeavesNoneAtOnceAndDestroysThemAtTheFramesEnd) {
  SceneObject& parent = Make("parent");
  parent.transform().SetPosition({1, 0, 0});
  // References are kept instead of pointers because they turn empty once their objects are
  // destroyed, which the end of the test relies on.
  std::vector<Ref<SceneObject>> kids;
  for (int i = 0; i < 3; ++i) {
    SceneObject& kid = Make("kid" + std::to_string(i), &parent.transform());
    kid.transform().SetLocalPosition({0, static_cast<float>(i), 0});
    kids.emplace_back(&kid);
  }
  Extensions::ClearChildren(parent.transform());
  EXPECT_EQ(parent.transform().childCount(), 0);
  for (int i = 0; i < 3; ++i) {
    // Right after the call the children still exist, but have no parent and keep their world
    // positions, such as (1, 2, 0) for the last.
    ASSERT_TRUE(kids[static_cast<size_t>(i)]);
    EXPECT_EQ(kids[static_cast<size_t>(i)]->transform().parent(), nullptr);
    EXPECT_EQ(kids[static_cast<size_t>(i)]->transform().position(), Vector3(1, static_cast<float>(i), 0));
  }
  Frame();
  for (const Ref<SceneObject>& kid : kids) EXPECT_FALSE(kid);
  EXPECT_TRUE(parent.activeSelf());
}

TEST_F(SceneHelpersTest, SetLayerChangesChildrenDepthFirstButNeverTheObjectItself) {
  auto& physics = engine.AddSystem(std::make_unique<PhysicsWorld>(engine));
  physics.layers().SetName(12, "Aim");
  struct Case {
    const char* name;  // null: by number
    bool recursive;
    int child, grandchild;
  };
  // Without recursion only direct children change, so the grandchild stays on 0. An unknown name
  // yields -1, and that value is written to the layers as it is.
  const Case cases[] = {
      {nullptr, false, 12, 0}, {nullptr, true, 12, 12}, {"Aim", false, 12, 0},
      {"Aim", true, 12, 12},   {"Wall", true, 8, 8},    {"No such layer", true, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.name ? c.name : "12") << (c.recursive ? " recursive" : ""));
    // A new tree is built for each row, so layers set by an earlier row cannot make a later one
    // pass.
    SceneObject& top = Make("top");
    SceneObject& child = Make("child", &top.transform());
    SceneObject& second = Make("second", &top.transform());
    SceneObject& grandchild = Make("grandchild", &child.transform());
    if (c.name)
      Extensions::SetLayer(top.transform(), c.name, c.recursive);
    else
      Extensions::SetLayer(top.transform(), 12, c.recursive);
    EXPECT_EQ(top.layer, 0);
    EXPECT_EQ(child.layer, c.child);
    EXPECT_EQ(second.layer, c.child);
    EXPECT_EQ(grandchild.layer, c.grandchild);
  }
}

// No physics system is added here, so the name has to be resolved without one.
TEST_F(SceneHelpersTest, SetLayerByNameWithoutAPhysicsWorldUsesTheEnginesOwnNames) {
  SceneObject& top = Make("top");
  SceneObject& child = Make("child", &top.transform());
  Extensions::SetLayer(top.transform(), "Bullet", false);
  EXPECT_EQ(child.layer, 9);
}

}  // namespace
}  // namespace nox::test
