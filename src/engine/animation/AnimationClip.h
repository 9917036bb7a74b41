#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/CallArg.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace nox {

struct Vector3Key {
  float time = 0.0f;
  Vector3 value;
};

struct RotationKey {
  float time = 0.0f;
  Quaternion value;
};

// Key frames of one bone's local position, rotation and scale, each sorted
// by time; an empty channel leaves that part of the bone alone. The bone
// named "" is the animated object itself: its motion is root motion.
struct BoneCurve {
  std::string bone;
  std::vector<Vector3Key> position;
  std::vector<RotationKey> rotation;
  std::vector<Vector3Key> scale;
  // The slerp of each neighbouring pair of rotation keys, worked out once
  // (AnimationClip::PrepareSampling); a pair whose keys changed since is
  // blended from the keys as they stand.
  std::vector<SlerpPath> rotationPaths{};
};

enum class AnimationEventArg { None = 0, String = 1, Float = 2, Int = 3, Transform = 4 };

// At `time`, the operation `function` is called by name on every component
// of the animated object, with the argument its kind names. A transform
// argument names a bone of the animated object's hierarchy.
struct AnimationEvent {
  float time = 0.0f;
  std::string function;
  AnimationEventArg arg = AnimationEventArg::None;
  std::string stringParameter;
  float floatParameter = 0.0f;
  int intParameter = 0;
};

// Key-framed bone motion with events. Looping clips wrap; the others hold
// their last pose once their length has passed.
class AnimationClip : public Asset {
 public:
  float length = 1.0f;
  bool loop = false;
  std::vector<BoneCurve> curves;
  std::vector<AnimationEvent> events;

  // The time within the clip at which state time `t` samples.
  float WrapTime(float t) const;

  static Vector3 Sample(const std::vector<Vector3Key>& keys, float t);
  static Quaternion Sample(const std::vector<RotationKey>& keys, float t);
  // The same values; `hint` holds where the keys of the last call's time
  // were found, so a time that stays between them or moves on to the next
  // pair finds them without a search.
  static Vector3 Sample(const std::vector<Vector3Key>& keys, float t, uint32_t& hint);
  static Quaternion Sample(const std::vector<RotationKey>& keys, float t, uint32_t& hint);
  // A curve's rotation at `t`: the same bits as sampling its keys, through
  // the slerps prepared for them.
  static Quaternion SampleRotation(const BoneCurve& c, float t);
  static Quaternion SampleRotation(const BoneCurve& c, float t, uint32_t& hint);
  // Works out every curve's rotationPaths; a loaded clip has them.
  void PrepareSampling();
};

}  // namespace nox
