#include "engine/gfx/ClearedFloor.h"

#include <algorithm>
#include <cmath>

namespace nox {
namespace {

// Top of the unit mesh in its own y.
float LocalTop(MeshKind shape) { return shape == MeshKind::Plane ? 0.0f : 0.5f; }

// Half the mesh's extent along the world's y.
float HalfExtentY(const MeshDraw& m) {
  const Matrix4x4& w = m.world;
  return 0.5f * std::fabs(w.at(1, 0)) + ClearedFloor::HalfHeight(m.shape) * std::fabs(w.at(1, 1)) + 0.5f * std::fabs(w.at(1, 2));
}

// True when the mesh's local y is the world's up and its x and z lie level.
bool Level(const Matrix4x4& w) {
  const float up = w.at(1, 1);
  const float tilt = std::fabs(w.at(0, 1)) + std::fabs(w.at(2, 1)) + std::fabs(w.at(1, 0)) + std::fabs(w.at(1, 2));
  return up > 0.0f && tilt <= 1e-5f * (up + std::fabs(w.at(0, 0)) + std::fabs(w.at(2, 2)));
}

// Where the ray through a corner of the view, between the near and far
// planes, meets the height `y`; false when it does not.
bool CornerHit(const Matrix4x4& inverseViewProjection, float ndcX, float ndcY, float y, Vector3& hit) {
  const Vector3 n = inverseViewProjection.MultiplyPoint({ndcX, ndcY, -1.0f});
  const Vector3 f = inverseViewProjection.MultiplyPoint({ndcX, ndcY, 1.0f});
  if (f.y == n.y) return false;
  const float t = (y - n.y) / (f.y - n.y);
  if (!(t >= 0.0f && t <= 1.0f)) return false;
  hit = n + (f - n) * t;
  return true;
}

// Corners of the view hit the top face a little inside its edges, so the
// pixels along the screen's border are well within the ground.
constexpr float kInside = 0.5f - 1e-4f;

// Also widens `found`'s view bounds to the corners' hits: a plane seen
// between the near and far planes shows the part between them.
bool CoversView(const MeshDraw& ground, const Matrix4x4& inverseViewProjection, float height, ClearedFloor& found) {
  const Matrix4x4 toLocal = ground.world.inverseAffine();
  found.viewX0 = found.viewZ0 = 1e30f;
  found.viewX1 = found.viewZ1 = -1e30f;
  for (float x : {-1.0f, 1.0f}) {
    for (float y : {-1.0f, 1.0f}) {
      Vector3 hit;
      if (!CornerHit(inverseViewProjection, x, y, height, hit)) return false;
      const Vector3 local = toLocal.MultiplyPoint3x4(hit);
      if (!(std::fabs(local.x) <= kInside && std::fabs(local.z) <= kInside)) return false;
      found.viewX0 = std::min(found.viewX0, hit.x), found.viewX1 = std::max(found.viewX1, hit.x);
      found.viewZ0 = std::min(found.viewZ0, hit.z), found.viewZ1 = std::max(found.viewZ1, hit.z);
    }
  }
  return true;
}

}  // namespace

Color ClearedFloor::LitTop(const MeshDraw& ground, const LightSetup& light) {
  // A level top's normal is straight up, so the sky term is at its full
  // 1.1 and the diffuse term is the light's downward share.
  const float diffuse = std::max(-light.direction.y, 0.0f);
  auto channel = [&](float tint, float ambient, float lit) {
    return std::clamp(tint * (ambient * 1.1f + lit * diffuse), 0.0f, 1.0f);
  };
  return {channel(ground.color.r, light.ambient.r, light.color.r), channel(ground.color.g, light.ambient.g, light.color.g),
          channel(ground.color.b, light.ambient.b, light.color.b), 1.0f};
}

float ClearedFloor::HalfHeight(MeshKind shape) {
  switch (shape) {
    case MeshKind::Capsule:
    case MeshKind::Cylinder: return 1.0f;
    case MeshKind::Plane: return 0.0f;
    case MeshKind::Box:
    case MeshKind::Sphere: break;
  }
  return 0.5f;
}

float ClearedFloor::Bottom(const MeshDraw& m) { return m.world.at(1, 3) - HalfExtentY(m); }

float ClearedFloor::Top(const MeshDraw& m) { return m.world.at(1, 3) + HalfExtentY(m); }

ClearedFloor ClearedFloor::Find(const DrawList& list, const Matrix4x4& viewProjection,
                                const std::vector<std::pair<float, uint32_t>>& opaque) {
  ClearedFloor best;
  bool inverted = false;
  Matrix4x4 inverse;
  for (const auto& [distance, i] : opaque) {
    const MeshDraw& m = list.meshes[i];
    if (m.surface != Surface::Ground || !Level(m.world)) continue;
    const float height = m.world.MultiplyPoint3x4({0, LocalTop(m.shape), 0}).y;
    if (best.active && height <= best.height) continue;
    if (!inverted) inverse = viewProjection.inverse(), inverted = true;
    ClearedFloor found{true, i, height, LitTop(m, list.light)};
    if (!CoversView(m, inverse, height, found)) continue;
    best = found;
  }
  return best;
}

}  // namespace nox
