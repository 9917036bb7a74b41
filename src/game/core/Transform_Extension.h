#pragma once
#include <concepts>
#include <cstddef>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"

// Operations in the horizontal (XZ) plane on transforms: turning to face a
// point about the world's vertical axis, horizontal distance, and the
// horizontally nearest of several.
namespace Transform_Extension {

// Turns `transform` about the world vertical axis until its forward
// direction, seen from above, points at the target. Height is ignored and
// the X and Z Euler angles stay; a target straight above or below, or a
// forward pointing straight up or down, leaves the rotation unchanged.
void LookXZ(nox::Transform& transform, const nox::Transform& look_point);
void LookXZ(nox::Transform& transform, nox::Vector3 look_point);
inline void Rotate_LookTargetXZ(nox::Transform& transform, const nox::Transform& target) {
  LookXZ(transform, target);
}
inline void Rotate_LookTargetXZ(nox::Transform& transform, nox::Vector3 target) { LookXZ(transform, target); }

float DistanceXZ(const nox::Transform& transform, nox::Vector3 _point);
float DistanceXZ(nox::Vector3 point_1, nox::Vector3 point_2);

namespace detail {
// A missing first entry leaves no candidate and this bar: only nearer entries can win.
inline constexpr float kNoCandidateBar = 100.0f;

// The first entry is the candidate whatever its distance; a later one wins
// only when strictly nearer, so ties go to the earlier entry.
template <class Entry, class TransformOf>
nox::Ref<nox::Transform> Nearest(nox::Vector3 point, const std::vector<Entry>& entries, TransformOf transformOf) {
  if (entries.empty()) return {};
  nox::Transform* candidate = transformOf(entries.front());
  float bar = candidate ? DistanceXZ(*candidate, point) : kNoCandidateBar;
  for (size_t i = 1; i < entries.size(); ++i) {
    nox::Transform* t = transformOf(entries[i]);
    if (!t) continue;
    const float d = DistanceXZ(*t, point);
    if (d < bar) {
      candidate = t;
      bar = d;
    }
  }
  return candidate;
}
}  // namespace detail

// The horizontally nearest transform that still exists, or empty.
inline nox::Ref<nox::Transform> NearestTransformXZ(nox::Vector3 point,
                                                   const std::vector<nox::Ref<nox::Transform>>& transforms) {
  return detail::Nearest(point, transforms, [](const nox::Ref<nox::Transform>& t) { return t.get(); });
}

// The transform of the horizontally nearest component that still exists, or empty.
template <std::derived_from<nox::Behaviour> C>
nox::Ref<nox::Transform> NearestTransformXZ(nox::Vector3 point, const std::vector<nox::Ref<C>>& scripts) {
  return detail::Nearest(point, scripts, [](const nox::Ref<C>& c) -> nox::Transform* {
    C* script = c.get();
    return script ? &script->transform() : nullptr;
  });
}

}  // namespace Transform_Extension
