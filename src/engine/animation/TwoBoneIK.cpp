/*
 * Turns the upper bone, then the lower, so that the end lands on a target between its current
 * position and the goal. The weight therefore blends positions, not joint angles. The end bone's
 * own rotation is blended last, from the pose that the first two turns have left.
 */
#include "engine/animation/TwoBoneIK.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"

namespace nox {
namespace {

// A unit vector perpendicular to `v`.
Vector3 AnyPerpendicular(Vector3 v) {
  // A `v` along up gives a zero cross product, so right is tried instead.
  Vector3 p = Vector3::Cross(v, Vector3::up());
  if (p.sqrMagnitude() < 1e-8f) p = Vector3::Cross(v, Vector3::right());
  return p.normalized();
}

void TurnBone(Transform& bone, Vector3 from, Vector3 to) {
  if (from.sqrMagnitude() < 1e-10f || to.sqrMagnitude() < 1e-10f) return;
  bone.SetRotation(Quaternion::FromToRotation(from, to) * bone.rotation());
}

}  // namespace

void TwoBoneIK::Solve(Transform& upper, Transform& lower, Transform& end, Vector3 goal, float weight,
                      Quaternion goalRotation, float rotationWeight) {
  weight = Mathf::Clamp01(weight);
  if (weight > 0.0f) {
    const Vector3 a = upper.position();
    const Vector3 b = lower.position();
    const Vector3 c = end.position();
    const Vector3 target = Vector3::LerpUnclamped(c, goal, weight);
    const float l1 = (b - a).magnitude();
    const float l2 = (c - b).magnitude();
    const Vector3 toTarget = target - a;
    // With lengths 3 and 2 a triangle exists only for distances between 1 and 5; staying just
    // inside keeps the elbow solvable for a goal too near or too far.
    const float d = Mathf::Clamp(toTarget.magnitude(), std::fabs(l1 - l2) + 1e-5f, l1 + l2 - 1e-5f);
    if (l1 > 1e-6f && l2 > 1e-6f && toTarget.sqrMagnitude() > 1e-12f) {
      // Turning from the target line about this axis leads toward the present elbow, so the chain
      // keeps bending to the same side. A straight chain has no such side, and any perpendicular
      // serves.
      Vector3 axis = Vector3::Cross(toTarget, b - a);
      axis = axis.sqrMagnitude() < 1e-10f ? AnyPerpendicular(toTarget) : axis.normalized();
      // Law of cosines: the shoulder's angle between the target line and the upper bone.
      float cosA = Mathf::Clamp((l1 * l1 + d * d - l2 * l2) / (2.0f * l1 * d), -1.0f, 1.0f);
      // With l1, l2 and d all 1, cosA is 0.5 and the angle 60 degrees.
      float angle = std::acos(cosA) * Mathf::Rad2Deg;
      Vector3 elbow = a + (Quaternion::AngleAxis(angle, axis) * toTarget.normalized()) * l1;
      TurnBone(upper, b - a, elbow - a);
      // The positions are read again here because turning the upper bone has moved them; b and c
      // are out of date.
      TurnBone(lower, end.position() - lower.position(), target - lower.position());
    }
  }
  rotationWeight = Mathf::Clamp01(rotationWeight);
  if (rotationWeight > 0.0f) end.SetRotation(Quaternion::Slerp(end.rotation(), goalRotation, rotationWeight));
}

}  // namespace nox
