#pragma once
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace nox {

class Transform;

// Bends a chain of two bones (upper, lower, end: shoulder, elbow, hand) so
// that the end reaches toward `goal`, keeping the plane the chain bends in.
// A goal out of reach stretches the chain straight toward it. `weight`
// blends between the animated pose (0) and the goal (1); `rotationWeight`
// turns the end bone toward `goalRotation` the same way.
class TwoBoneIK {
 public:
  static void Solve(Transform& upper, Transform& lower, Transform& end, Vector3 goal, float weight,
                    Quaternion goalRotation, float rotationWeight);
};

}  // namespace nox
