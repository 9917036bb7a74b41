/*
 * Samples key-framed curves by finding the first key after a time and blending it with the key
 * before it. Index 0 holds the first key's value and an index past the end holds the last one's,
 * so a channel must have at least one key to be sampled. The lookup starts from a caller's hint
 * where there is one, and rotations can go through slerps prepared beforehand.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Mathf.h"

namespace nox {
namespace {

// Index of the first key after t (keys sorted by time); at least 1.
template <class Key>
size_t UpperKey(const std::vector<Key>& keys, float t) {
  // Keys that share a time are all passed: with times 0, 1, 1, 2 and t = 1 the result is 3, so the
  // later of the two takes over at once.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
  return static_cast<size_t>(it - keys.begin());
}

}  // namespace

float AnimationClip::WrapTime(float t) const {
  if (length <= 0.0f) return 0.0f;
  // With length 2, time 5 samples at 1 in a looping clip and at 2 in one that holds its end.
  if (loop) return Mathf::Repeat(t, length);
  return Mathf::Clamp(t, 0.0f, length);
}

namespace {

// Whether i is the index of the first key after t, as UpperKey finds it.
template <class Key>
bool IsUpperKey(const std::vector<Key>& keys, float t, size_t i) {
  // The size is tested first, so a hint left from a longer key list is rejected before it indexes
  // anything.
  return i <= keys.size() && (i == keys.size() || t < keys[i].time) && (i == 0 || !(t < keys[i - 1].time));
}

template <class Key>
size_t HintedUpperKey(const std::vector<Key>& keys, float t, uint32_t& hint) {
  size_t i = hint;
  // Tries the hinted index, then the next one: with times 0, 1, 2, hint 1 and t = 1.5, index 1
  // fails and 2 fits. Any other hint just costs the search.
  if (!IsUpperKey(keys, t, i) && !IsUpperKey(keys, t, ++i)) i = UpperKey(keys, t);
  hint = static_cast<uint32_t>(i);
  return i;
}

[[gnu::always_inline]] inline Vector3 SampleAt(const std::vector<Vector3Key>& keys, size_t i, float t) {
  if (i == 0) return keys.front().value;
  if (i >= keys.size()) return keys.back().value;
  const Vector3Key& a = keys[i - 1];
  const Vector3Key& b = keys[i];
  float span = b.time - a.time;
  // The index gives a.time <= t < b.time, so the fraction stays within 0 and 1 and needs no clamp:
  // keys at 1 and 3 with t = 1.5 give 0.25.
  return Vector3::LerpUnclamped(a.value, b.value, span > 0.0f ? (t - a.time) / span : 1.0f);
}

[[gnu::always_inline]] inline Quaternion SampleAt(const std::vector<RotationKey>& keys, size_t i, float t) {
  if (i == 0) return keys.front().value;
  if (i >= keys.size()) return keys.back().value;
  const RotationKey& a = keys[i - 1];
  const RotationKey& b = keys[i];
  float span = b.time - a.time;
  return Quaternion::Slerp(a.value, b.value, span > 0.0f ? (t - a.time) / span : 1.0f);
}

inline bool SameBits(Quaternion a, Quaternion b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// SampleAt's value, through the path prepared for keys i-1 and i while it
// still belongs to them.
[[gnu::always_inline]] inline Quaternion SampleAt(const BoneCurve& c, size_t i, float t) {
  const std::vector<RotationKey>& keys = c.rotation;
  // A curve that was never prepared, or gained keys since, has too few paths; those pairs are
  // blended from the keys.
  if (i == 0 || i >= keys.size() || i > c.rotationPaths.size()) return SampleAt(keys, i, t);
  const RotationKey& a = keys[i - 1];
  const RotationKey& b = keys[i];
  const SlerpPath& path = c.rotationPaths[i - 1];
  if (!SameBits(path.a, a.value) || !SameBits(path.b, b.value)) return SampleAt(keys, i, t);
  float span = b.time - a.time;
  return Quaternion::Slerp(path, span > 0.0f ? (t - a.time) / span : 1.0f);
}

}  // namespace

Vector3 AnimationClip::Sample(const std::vector<Vector3Key>& keys, float t) { return SampleAt(keys, UpperKey(keys, t), t); }

Quaternion AnimationClip::Sample(const std::vector<RotationKey>& keys, float t) {
  return SampleAt(keys, UpperKey(keys, t), t);
}

Vector3 AnimationClip::Sample(const std::vector<Vector3Key>& keys, float t, uint32_t& hint) {
  return SampleAt(keys, HintedUpperKey(keys, t, hint), t);
}

Quaternion AnimationClip::Sample(const std::vector<RotationKey>& keys, float t, uint32_t& hint) {
  return SampleAt(keys, HintedUpperKey(keys, t, hint), t);
}

Quaternion AnimationClip::SampleRotation(const BoneCurve& c, float t) { return SampleAt(c, UpperKey(c.rotation, t), t); }

Quaternion AnimationClip::SampleRotation(const BoneCurve& c, float t, uint32_t& hint) {
  return SampleAt(c, HintedUpperKey(c.rotation, t, hint), t);
}

void AnimationClip::PrepareSampling() {
  for (BoneCurve& c : curves) {
    // Clearing first lets this run again after the keys change; n keys give n - 1 paths, with path
    // k - 1 for keys k - 1 and k.
    c.rotationPaths.clear();
    for (size_t k = 1; k < c.rotation.size(); ++k)
      c.rotationPaths.push_back(Quaternion::PrepareSlerp(c.rotation[k - 1].value, c.rotation[k].value));
  }
}

}  // namespace nox
