/*
 * Turns a vector about one axis by applying a plane rotation to the other two components, so the
 * component on the axis passes through unchanged.
 */
#include "game/core/Vector3Extension.h"

#include <cmath>

#include "engine/core/Mathf.h"

using nox::Vector3;

namespace Vector3Extension {

Vector3 RotateFromX_Rad(Vector3 v, float angle_rad) {
  const float c = std::cos(angle_rad), s = std::sin(angle_rad);
  // At 90 degrees (0, 1, 0) becomes (0, 0, -1), up to rounding.
  return {v.x, v.y * c + v.z * s, v.z * c - v.y * s};
}

Vector3 RotateFromY_Rad(Vector3 v, float angle_rad) {
  const float c = std::cos(angle_rad), s = std::sin(angle_rad);
  // At 90 degrees (1, 0, 0) becomes (0, 0, 1), up to rounding.
  return {v.x * c - v.z * s, v.y, v.z * c + v.x * s};
}

Vector3 RotateFromZ_Rad(Vector3 v, float angle_rad) {
  const float c = std::cos(angle_rad), s = std::sin(angle_rad);
  return {v.x * c - v.y * s, v.y * c + v.x * s, v.z};
}

Vector3 RotateFromX_Deg(Vector3 v, float angle) { return RotateFromX_Rad(v, angle * nox::Mathf::Deg2Rad); }
Vector3 RotateFromY_Deg(Vector3 v, float angle) { return RotateFromY_Rad(v, angle * nox::Mathf::Deg2Rad); }
Vector3 RotateFromZ_Deg(Vector3 v, float angle) { return RotateFromZ_Rad(v, angle * nox::Mathf::Deg2Rad); }

}  // namespace Vector3Extension
