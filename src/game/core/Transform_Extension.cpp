/*
 * Turns transforms toward points and measures distances using X and Z alone. The turn takes its
 * size from the dot product of the flattened directions and its side from their cross product,
 * then adds both to the current yaw.
 */
#include "game/core/Transform_Extension.h"

#include <cmath>

#include "engine/core/Mathf.h"

using nox::Vector3;

namespace Transform_Extension {

namespace {
// Below this the angle between the directions is taken as 0.
constexpr float kMinDirectionProduct = 1e-15f;
}  // namespace

void LookXZ(nox::Transform& transform, const nox::Transform& look_point) { LookXZ(transform, look_point.position()); }

void LookXZ(nox::Transform& transform, Vector3 look_point) {
  const Vector3 p = transform.position();
  const Vector3 forward = transform.forward();
  const float dx = look_point.x - p.x, dz = look_point.z - p.z;
  const float fx = forward.x, fz = forward.z;
  // The product of both lengths under one root; zero when either direction has no horizontal part,
  // which the next test catches before the division.
  const float m = static_cast<float>(std::sqrt(static_cast<double>((dx * dx + dz * dz) * (fx * fx + fz * fz))));
  if (m < kMinDirectionProduct) return;
  const float cosine = nox::Mathf::Clamp((dx * fx + dz * fz) / m, -1.0f, 1.0f);
  const float alpha = static_cast<float>(std::acos(static_cast<double>(cosine))) * nox::Mathf::Rad2Deg;
  if (alpha == 0.0f) return;
  // Facing +Z with the target toward +X gives a positive product, so yaw grows by 90. A target
  // exactly behind gives zero and turns by +180.
  const float sign = dx * fz - dz * fx >= 0.0f ? 1.0f : -1.0f;
  const Vector3 e = transform.eulerAngles();
  transform.SetEulerAngles({e.x, e.y + sign * alpha, e.z});
}

float DistanceXZ(const nox::Transform& transform, Vector3 _point) { return DistanceXZ(transform.position(), _point); }

float DistanceXZ(Vector3 point_1, Vector3 point_2) {
  const float dx = point_1.x - point_2.x, dz = point_1.z - point_2.z;
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace Transform_Extension
