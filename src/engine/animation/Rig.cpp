/*
 * Maps humanoid roles to names and searches a rig's skeleton by bone name, front to back.
 */
#include "engine/animation/Rig.h"

namespace nox {

const char* HumanBodyBoneName(HumanBodyBones bone) {
  // Must stay in HumanBodyBones order, since the role's value is the index: LeftHand is 7, the
  // eighth name.
  static constexpr const char* kNames[] = {
      "Hips", "Spine", "Chest", "Neck", "Head",
      "LeftUpperArm", "LeftLowerArm", "LeftHand",
      "RightUpperArm", "RightLowerArm", "RightHand",
      "LeftUpperLeg", "LeftLowerLeg", "LeftFoot",
      "RightUpperLeg", "RightLowerLeg", "RightFoot"};
  int i = static_cast<int>(bone);
  // Count itself and values outside the range give an empty string.
  return i >= 0 && i < static_cast<int>(HumanBodyBones::Count) ? kNames[i] : "";
}

std::vector<std::string> Rig::skeletonBoneNames() const {
  std::vector<std::string> names;
  names.reserve(skeleton.size());
  for (const SkeletonBone& b : skeleton) names.push_back(b.name);
  return names;
}

const SkeletonBone* Rig::FindBone(std::string_view name) const {
  for (const SkeletonBone& b : skeleton)
    if (b.name == name) return &b;
  return nullptr;
}

}  // namespace nox
