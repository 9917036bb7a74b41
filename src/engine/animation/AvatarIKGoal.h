/*
 * Numbers the limb ends from zero, so Count can size arrays indexed by goal.
 */
#pragma once

namespace nox {

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3, Count = 4 };

}  // namespace nox
