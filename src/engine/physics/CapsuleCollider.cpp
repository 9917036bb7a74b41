/*
 * Keeps the capsule's radius, height and axis; each setter stores its value and then has the world
 * rebuild the shape, even when the value is unchanged.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/FieldVisitor.h"

namespace nox {

void CapsuleCollider::SetRadius(float value) {
  radius_ = value;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
  height_ = value;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  direction_ = axis;
  ShapeChanged();
}

// Visiting writes no setter path, so no rebuild follows from here.
void CapsuleCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v.Field("radius", radius_, kSizeRange);
  v.Field("height", height_, kSizeRange);
  v.Field("direction", direction_);
}

}  // namespace nox
