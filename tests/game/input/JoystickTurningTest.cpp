#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Quaternion.h"
#include "game/input/JoystickController.h"

namespace {

using nox::Quaternion;
using nox::Vector2;
using nox::Vector3;

// Heading in degrees clockwise from +z seen from above, in (-180, 180].
float HeadingDeg(Vector3 f) { return std::atan2(f.x, f.z) * 57.29578f; }

Vector2 DragAt(float degreesLeftOfUp) {
  float r = degreesLeftOfUp * 0.017453292f;
  return {-std::sin(r) * 100.0f, std::cos(r) * 100.0f};
}

TEST(JoystickTurning, DragToTheRightFacesPlusXAtOnceAndStays) {
  Vector3 camera = Vector3::forward();
  Vector3 f = JoystickController::HeadingFromDrag({100, 0}, camera, Vector3::forward());
  EXPECT_NEAR(f.x, 1.0f, 1e-5f);
  EXPECT_NEAR(f.z, 0.0f, 1e-5f);
  for (int i = 0; i < 3; ++i) f = JoystickController::HeadingFromDrag({100, 0}, camera, f);
  EXPECT_NEAR(HeadingDeg(f), 90.0f, 1e-3f);
}

TEST(JoystickTurning, CreatureOnTheOtherSideTurnsAwayDoublingUntilItCrosses) {
  // Camera along +z, creature facing +x, drag 85 degrees left of screen-up:
  // turns of 5, 10, 20, 40, 80 and 30 degrees clockwise, then it rests at
  // 85 degrees counterclockwise from +z.
  Vector3 camera = Vector3::forward();
  Vector3 f = Vector3::right();
  const float expectedTurns[] = {5, 10, 20, 40, 80, 30};
  for (float turn : expectedTurns) {
    Vector3 next = JoystickController::HeadingFromDrag(DragAt(85), camera, f);
    float delta = HeadingDeg(next) - HeadingDeg(f);
    if (delta < -180.0f) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    EXPECT_NEAR(delta, turn, 1e-2f);
    f = next;
  }
  EXPECT_NEAR(HeadingDeg(f), -85.0f, 1e-2f);
  Vector3 rest = JoystickController::HeadingFromDrag(DragAt(85), camera, f);
  EXPECT_NEAR(HeadingDeg(rest), -85.0f, 1e-2f);
}

TEST(JoystickTurning, HeadingKeepsTheCreaturesOwnPitch) {
  Vector3 pitched{0.0f, 0.5f, 0.8660254f};
  Vector3 f = JoystickController::HeadingFromDrag({100, 0}, Vector3::forward(), pitched);
  EXPECT_FLOAT_EQ(f.y, 0.5f);
}

TEST(JoystickTurning, DragExactlyNinetyLeftHoldsAPlusXCreature) {
  Vector3 f = Vector3::right();
  for (int i = 0; i < 3; ++i) f = JoystickController::HeadingFromDrag({-100, 0}, Vector3::forward(), f);
  EXPECT_NEAR(HeadingDeg(f), 90.0f, 1e-3f);
}

TEST(JoystickTurning, DragBackOnTheStartPointTurnsCounterclockwiseByTheCameraAngle) {
  // A zero drag: A is 0 and "left" is false, so the creature turns by C counterclockwise.
  Vector3 f = JoystickController::HeadingFromDrag({0, 0}, Vector3::forward(), Vector3::right());
  EXPECT_NEAR(HeadingDeg(f), 0.0f, 1e-3f);
}

TEST(JoystickLookArrow, TurnsBySignedAngleFromScreenUp) {
  struct Case {
    Vector3 drag;
    float expected;
  } cases[] = {
      {{-50, 0, 0}, 90.0f},
      {{50, 0, 0}, -90.0f},
      {{0, -50, 0}, 180.0f},
      {{0, 50, 0}, 0.0f},
  };
  for (const auto& c : cases) {
    float z = JoystickController::LookArrowAngle(0.0f, c.drag);
    Vector3 e = Quaternion::Euler(0, 0, z).eulerAngles();
    float wanted = c.expected < 0 ? c.expected + 360.0f : c.expected;
    EXPECT_NEAR(e.z, wanted, 1e-3f) << "drag " << c.drag;
  }
  // Resting angles are read in [0, 360).
  EXPECT_NEAR(JoystickController::LookArrowAngle(-30.0f, {0, 50, 0}), 330.0f, 1e-3f);
}

TEST(JoystickIncrementalTurn, SignFollowsTheDragsSide) {
  // From screen-up, a drag up and to the right turns clockwise (positive), up and to the left counterclockwise.
  EXPECT_NEAR(JoystickController::IncrementalTurn({1, 1}, {0, 1}), 45.0f, 1e-3f);
  EXPECT_NEAR(JoystickController::IncrementalTurn({-1, 1}, {0, 1}), -45.0f, 1e-3f);
  // Below the horizon the comparison with screen-right runs the other way.
  EXPECT_NEAR(JoystickController::IncrementalTurn({1, -1}, {1, 0}), 45.0f, 1e-3f);
  EXPECT_NEAR(JoystickController::IncrementalTurn({0, 0}, {0, 1}), -0.0f, 1e-3f);
}

}  // namespace
