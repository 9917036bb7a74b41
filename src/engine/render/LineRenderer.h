#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/render/Renderer.h"

namespace nox {

// A polyline through its points, in world space (or in the object's local
// frame when useWorldSpace is off). Setting the point count keeps the first
// points and fills new ones with zero.
class LineRenderer : public Renderer {
 public:
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color color = Color::white();
  bool useWorldSpace = true;
  bool loop = false;

  int positionCount() const { return static_cast<int>(points_.size()); }
  void SetPositionCount(int count);
  // Out-of-range indices are ignored (reads give zero), as a broken path must not crash a frame.
  void SetPosition(int index, Vector3 p);
  Vector3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vector3>& points) { points_ = points; }
  const std::vector<Vector3>& positions() const { return points_; }
  // The points in world space, for drawing.
  Vector3 WorldPoint(int index) const;

  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  std::vector<Vector3> points_;
};

}  // namespace nox
