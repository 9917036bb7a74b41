#include "engine/gfx/ViewVolume.h"

#include <algorithm>
#include <cmath>

namespace nox {

ViewVolume::ViewVolume(const Matrix4x4& vp) {
  size_t i = 0;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      float p[4];
      for (int k = 0; k < 4; ++k) p[k] = vp.at(3, k) + sign * vp.at(axis, k);
      const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      // A plane with no direction (a degenerate matrix) rules nothing out.
      const float scale = length > 0.0f ? 1.0f / length : 0.0f;
      planes_[i++] = {{p[0] * scale, p[1] * scale, p[2] * scale}, length > 0.0f ? p[3] * scale : 0.0f};
    }
  }
}

bool ViewVolume::MayShow(const Vector3& centre, float radius) const {
  for (const Plane& plane : planes_)
    if (plane.Distance(centre) < -radius) return false;
  return true;
}

// Kept parts end this much more inside the near and far planes, so
// rounding does not leave them crossing one.
constexpr float kInside = 0.01f;

bool ViewVolume::Clip(const Vector3& a, const Vector3& b, float margin, float& t0, float& t1) const {
  for (size_t i = 0; i < planes_.size(); ++i) {
    const Plane& plane = planes_[i];
    if (plane.normal.x == 0.0f && plane.normal.y == 0.0f && plane.normal.z == 0.0f) continue;  // rules nothing out
    const float allowed = i < kNear ? margin : -(margin + kInside);
    const float da = plane.Distance(a) + allowed, db = plane.Distance(b) + allowed;
    if (da < 0.0f && db < 0.0f) return false;
    if (da >= 0.0f && db >= 0.0f) continue;
    const float t = da / (da - db);  // where the distance crosses zero
    if (da < 0.0f) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
  }
  return t0 <= t1;
}

}  // namespace nox
