#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/render/MeshKind.h"

namespace nox {

// A simple mesh carried by a bone, in the bone's local frame.
struct RigPart {
  MeshKind mesh = MeshKind::Box;
  Vector3 size = Vector3::one();
  Vector3 center;
  Quaternion rotation;
  Color color = Color::white();
};

// One bone of the skeleton description: its name, its parent's name ("" for
// a bone under the rig's object) and its rest pose relative to the parent.
struct SkeletonBone {
  std::string name;
  std::string parent;
  Vector3 position;
  Quaternion rotation;
  Vector3 scale = Vector3::one();
  bool hasPart = false;
  RigPart part;
};

// The humanoid roles the inverse-kinematics solver and bone lookups use.
enum class HumanBodyBones {
  Hips = 0, Spine, Chest, Neck, Head,
  LeftUpperArm, LeftLowerArm, LeftHand,
  RightUpperArm, RightLowerArm, RightHand,
  LeftUpperLeg, LeftLowerLeg, LeftFoot,
  RightUpperLeg, RightLowerLeg, RightFoot,
  Count
};

const char* HumanBodyBoneName(HumanBodyBones bone);

// A rig: the ordered skeleton description (parents before children) and the
// bone that plays each humanoid role.
class Rig : public Asset {
 public:
  std::vector<SkeletonBone> skeleton;
  std::string human[static_cast<int>(HumanBodyBones::Count)];

  // The rig's bone names in skeleton order.
  std::vector<std::string> skeletonBoneNames() const;
  const std::string& BoneName(HumanBodyBones bone) const { return human[static_cast<int>(bone)]; }
  const SkeletonBone* FindBone(std::string_view name) const;
};

}  // namespace nox
