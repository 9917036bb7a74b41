#include "game/input/JoystickController.h"

#include <cmath>

#include "engine/core/Mathf.h"

using nox::Vector2;
using nox::Vector3;

float JoystickController::AngleDeg(Vector2 u, Vector2 v) {
  float denominator = std::sqrt(u.sqrMagnitude() * v.sqrMagnitude());
  if (denominator < 1e-15f) return 0.0f;
  float c = nox::Mathf::Clamp(Vector2::Dot(u, v) / denominator, -1.0f, 1.0f);
  return std::acos(c) * 57.29578f;
}

Vector3 JoystickController::ClampKnob(Vector3 start, Vector3 pointer, float radius) {
  Vector3 d = pointer - start;
  if (d.magnitude() > radius) return start + d.normalized() * radius;
  return pointer;
}

float JoystickController::LookArrowAngle(float restingZ, Vector3 drag) {
  float z0 = nox::Mathf::Repeat(restingZ, 360.0f);
  if (z0 >= 360.0f) z0 = 0.0f;
  float a = AngleDeg(Vector2::up(), {drag.x, drag.y});
  // Cross of screen-up and the drag has z = -drag.x: left drags turn counterclockwise.
  float s = Vector3::Cross(Vector3::up(), drag).z >= 0.0f ? 1.0f : -1.0f;
  return z0 + s * a;
}

Vector3 JoystickController::HeadingFromDrag(Vector2 d2, Vector3 cameraForward, Vector3 creatureForward) {
  float a = AngleDeg(d2, Vector2::up());
  float c = AngleDeg({cameraForward.x, cameraForward.z}, {creatureForward.x, creatureForward.z});
  bool left = AngleDeg(d2, Vector2::right()) > 90.0f;
  float theta = (a - c) * (nox::Mathf::PI / 180.0f);
  float alpha = left ? theta : -theta;
  const Vector3& f = creatureForward;
  float cs = std::cos(alpha), sn = std::sin(alpha);
  return {f.x * cs - f.z * sn, f.y, f.z * cs + f.x * sn};
}

float JoystickController::IncrementalTurn(Vector2 d2, Vector2 previous) {
  float a = AngleDeg(d2, previous);
  // A drag too short to measure has angle 0 to screen-up and so counts as up.
  bool up = AngleDeg(d2, Vector2::up()) < 90.0f;
  float r = AngleDeg(d2, Vector2::right());
  float r0 = AngleDeg(previous, Vector2::right());
  bool positive = (up && r < r0) || (!up && r > r0);
  return positive ? a : -a;
}
