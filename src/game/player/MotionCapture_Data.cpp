/*
 * Copies a target's world pose to its follower and remembers the inputs, so that an identical copy
 * can be skipped.
 */
#include "game/player/MotionCapture_Data.h"

#include <cstring>

namespace {

template <class T>
bool Same(const T& a, const T& b) {
  // Compares bits, not values: 0 and -0 differ, which costs only a repeated copy.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

bool MotionCapture_Data::Unchanged(const nox::Transform& f, nox::Vector3 p, nox::Quaternion q) const {
  if (!last_.done || f.version() != last_.followerVersion || f.parent() != last_.parent) return false;
  if (!Same(p, last_.position) || !Same(q, last_.rotation)) return false;
  // The same local values under a moved parent give another world pose, so the parent's matrix
  // must match too.
  return !f.parent() || Same(f.parent()->localToWorldMatrix(), last_.parentMatrix);
}

void MotionCapture_Data::Follow() const {
  nox::Transform& f = *follower;
  const nox::Transform& t = *target;
  const nox::Vector3 p = t.position();
  const nox::Quaternion q = t.rotation();
  if (Unchanged(f, p, q)) return;
  f.SetPosition(p);
  f.SetRotation(q);
  last_.position = p;
  last_.rotation = q;
  last_.parent = f.parent();
  if (last_.parent) last_.parentMatrix = last_.parent->localToWorldMatrix();
  // Read after both writes, so that they do not count as a later change.
  last_.followerVersion = f.version();
  last_.done = true;
}
