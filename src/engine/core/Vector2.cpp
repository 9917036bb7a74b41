/*
 * Length, angle and interpolation helpers for 2D vectors, which deal with near-zero lengths before
 * dividing by them.
 */
#include "engine/core/Vector2.h"

#include "engine/core/Mathf.h"

namespace nox {

Vector2 Vector2::normalized() const {
  float m = magnitude();
  return m > 1e-5f ? *this / m : zero();
}

float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }

float Vector2::Angle(Vector2 from, Vector2 to) {
  float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < 1e-15f) return 0.0f;
  // Rounding can push the quotient just past 1, where acos would give NaN.
  float d = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(d) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  // The z of the 3D cross product: from (1, 0) to (0, 1) it is 1, so the angle is +90.
  float sign = Mathf::Sign(from.x * to.y - from.y * to.x);
  return Angle(from, to) * sign;
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
  t = Mathf::Clamp01(t);
  return a + (b - a) * t;
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
  float sq = v.sqrMagnitude();
  if (sq > maxLength * maxLength) return v * (maxLength / std::sqrt(sq));
  return v;
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
  Vector2 d = target - current;
  float m = d.magnitude();
  // The zero test matters for a negative maxDelta, which would otherwise reach 0 / 0.
  if (m <= maxDelta || m == 0.0f) return target;
  return current + d / m * maxDelta;
}

}  // namespace nox
