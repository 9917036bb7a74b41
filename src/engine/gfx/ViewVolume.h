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
  // 1) to the points lying within `margin` outside the volume's sides and
  // more than `margin` inside its near and far planes; false when none do.
  // Of a strip of half width up to `margin` around the segment, the kept
  // part holds all that shows but for slivers up to twice that wide at the
  // near and far planes, and the GL need not clip it there: a software renderer clips on the
  // drawing thread, and then the draw's every triangle takes the slow way.
  bool Clip(const Vector3& a, const Vector3& b, float margin, float& t0, float& t1) const;

 private:
  struct Plane {
    Vector3 normal;
    float offset;
    float Distance(const Vector3& p) const { return Vector3::Dot(normal, p) + offset; }
  };
  static constexpr size_t kNear = 4;  // the sides come first, then near and far
  std::array<Plane, 6> planes_{};     // all zero: everything may show
};

}  // namespace nox
