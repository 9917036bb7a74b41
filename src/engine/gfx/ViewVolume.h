#pragma once
#include <array>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector3.h"

namespace nox {

// The space a view shows, as the six planes of its view-projection matrix
// (taken from its rows, scaled so a plane gives world distances). Used to
// leave out, before the GL sees them, the world quads that cannot show and
// the parts of long ones that lie out of view: a software renderer shades
// every vertex and clips every triangle crossing the near plane on the
// drawing thread, which the raster threads then wait for.
class ViewVolume {
 public:
  ViewVolume() = default;
  explicit ViewVolume(const Matrix4x4& viewProjection);

  // False when the sphere lies wholly outside one of the planes; then
  // nothing within it shows.
  bool MayShow(const Vector3& centre, float radius) const;
  // Narrows [t0, t1] (parameters along the segment from `a` at 0 to `b` at
  // 1) to the points lying within `margin` of the volume; false when none
  // do. A strip of half width `margin` around the segment shows only
  // where its centre line is kept.
  bool Clip(const Vector3& a, const Vector3& b, float margin, float& t0, float& t1) const;

 private:
  struct Plane {
    Vector3 normal;
    float offset;
    float Distance(const Vector3& p) const { return Vector3::Dot(normal, p) + offset; }
  };
  std::array<Plane, 6> planes_{};  // all zero: everything may show
};

}  // namespace nox
