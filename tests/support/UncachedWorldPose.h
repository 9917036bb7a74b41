#pragma once
// World values of a transform computed from the local values alone, walking
// the parent chain on every call, with the same arithmetic as the
// transform's cache: cached and uncached values must agree bit for bit.
#include "engine/core/Transform.h"

namespace nox::test {

struct UncachedWorldPose {
  Matrix4x4 matrix;
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
};

inline UncachedWorldPose ComputeUncached(const Transform& t) {
  Matrix4x4 local = Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
  if (!t.parent()) return {local, t.localPosition(), t.localRotation(), t.localScale()};
  UncachedWorldPose p = ComputeUncached(*t.parent());
  return {p.matrix * local, p.matrix.MultiplyPoint3x4(t.localPosition()), p.rotation * t.localRotation(),
          Vector3::Scale(p.scale, t.localScale())};
}

// Empty when the transform's cached world values equal the uncached ones,
// otherwise which value differs.
inline std::string WorldPoseMismatch(const Transform& t) {
  UncachedWorldPose u = ComputeUncached(t);
  auto same = [](Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
  if (!same(t.position(), u.position)) return "position";
  Quaternion q = t.rotation();
  if (!(q.x == u.rotation.x && q.y == u.rotation.y && q.z == u.rotation.z && q.w == u.rotation.w)) return "rotation";
  if (!same(t.lossyScale(), u.scale)) return "lossyScale";
  Matrix4x4 m = t.localToWorldMatrix();
  Matrix4x4 inv = t.worldToLocalMatrix();
  Matrix4x4 uinv = u.matrix.inverseAffine();
  for (int i = 0; i < 16; ++i) {
    if (m.m[i] != u.matrix.m[i]) return "localToWorldMatrix";
    if (inv.m[i] != uinv.m[i]) return "worldToLocalMatrix";
  }
  return {};
}

}  // namespace nox::test
