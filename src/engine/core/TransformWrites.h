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
  const Quaternion n = q.normalized();
  if (!SameBits(n, t.localRotation())) t.SetNormalizedLocalRotation(n);
}

inline void UpdateLocalScale(Transform& t, Vector3 s) {
  if (!SameBits(s, t.localScale())) t.SetLocalScale(s);
}

// SetRotation, skipped when the local rotation it gives equals the stored
// one component by component, a zero of either sign matching the other: for
// rotations that are only drawn, where the sign of a zero changes nothing.
inline void UpdateDrawnRotation(Transform& t, Quaternion q) {
  Transform* parent = t.parent();
  const Quaternion local = parent ? Quaternion::Inverse(parent->rotation()) * q : q;
  const Quaternion n = local.normalized(), stored = t.localRotation();
  if (n.x == stored.x && n.y == stored.y && n.z == stored.z && n.w == stored.w) return;
  t.SetLocalRotation(local);
}

}  // namespace nox
