#include "engine/gfx/MeshDetail.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/gfx/Primitives.h"

namespace nox {
namespace {

// Rings from pole to pole, so the steps over the poles are about those
// around the axis (the capsule's caps are half a ring count each).
constexpr std::array<int, MeshDetail::kLevels> kSphereRings = {4, 6, 8, 16};
constexpr std::array<int, MeshDetail::kLevels> kCapsuleRings = {4, 4, 6, 8};

}  // namespace

float MeshDetail::Stray(int segments, float radiusPixels) {
  return radiusPixels * (1.0f - std::cos(Mathf::PI / static_cast<float>(segments)));
}

int MeshDetail::LevelFor(float radiusPixels) {
  for (int level = 0; level < kFinest; ++level)
    if (Stray(kSegments[level], radiusPixels) <= kTolerancePixels) return level;
  return kFinest;
}

bool MeshDetail::Round(MeshKind kind) {
  return kind == MeshKind::Sphere || kind == MeshKind::Capsule || kind == MeshKind::Cylinder;
}

MeshData MeshDetail::Make(MeshKind kind, int level) {
  const auto l = static_cast<size_t>(level < 0 ? 0 : level > kFinest ? kFinest : level);
  switch (kind) {
    case MeshKind::Sphere: return Primitives::Sphere(kSphereRings[l], kSegments[l]);
    case MeshKind::Capsule: return Primitives::Capsule(kCapsuleRings[l], kSegments[l]);
    case MeshKind::Cylinder: return Primitives::Cylinder(kSegments[l]);
    case MeshKind::Plane: return Primitives::Plane();
    case MeshKind::Box: break;
  }
  return Primitives::Box();
}

}  // namespace nox
