#pragma once
// Transform writes skipped when the stored value would stay bit for bit
// what it is: readers keyed to the transform's version (pose copiers, world
// caches) then see no change from a writer that sets the same pose every
// frame. Exact comparison, not the rotation's tolerant ==, so a value that
// moves by the smallest step is still written.
#include <cstring>

#include "engine/core/Transform.h"

namespace nox {

// Bits, not values: -0 and 0 differ, so a skipped write never leaves a zero of the other sign.
inline bool SameBits(Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool SameBits(Quaternion a, Quaternion b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline void UpdateLocalPosition(Transform& t, Vector3 p) {
  if (!SameBits(p, t.localPosition())) t.SetLocalPosition(p);
}

// The transform stores a rotation normalized, so the normalized value is compared.
inline void UpdateLocalRotation(Transform& t, Quaternion q) {
  if (!SameBits(q.normalized(), t.localRotation())) t.SetLocalRotation(q);
}

inline void UpdateLocalScale(Transform& t, Vector3 s) {
  if (!SameBits(s, t.localScale())) t.SetLocalScale(s);
}

// SetRotation, skipped when the local rotation it gives is the one stored.
inline void UpdateRotation(Transform& t, Quaternion q) {
  Transform* parent = t.parent();
  UpdateLocalRotation(t, parent ? Quaternion::Inverse(parent->rotation()) * q : q);
}

}  // namespace nox
