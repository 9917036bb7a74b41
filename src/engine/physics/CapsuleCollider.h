#pragma once
#include "engine/physics/Collider.h"

namespace nox {

// A capsule along a local axis: `height` is the full length, caps included.
// The height scales with that axis of the transform, the radius with the
// larger of the other two.
class CapsuleCollider final : public Collider {
 public:
  enum Direction : int { kX = 0, kY = 1, kZ = 2 };

  CapsuleCollider() : Collider(Kind::Capsule) {}
  float radius() const { return radius_; }
  void SetRadius(float value);
  float height() const { return height_; }
  void SetHeight(float value);
  int direction() const { return direction_; }
  void SetDirection(int axis);  // 0 x, 1 y, 2 z
  void VisitFields(FieldVisitor& v) override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = kY;
};

}  // namespace nox
