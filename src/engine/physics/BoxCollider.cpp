/*
 * Stores the box's edge lengths, asks for a shape rebuild when they change, and exposes them as a
 * field.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/FieldVisitor.h"

namespace nox {

void BoxCollider::SetSize(Vector3 value) {
  size_ = value;
  ShapeChanged();
}

void BoxCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v.Field("size", size_, kSizeRange);
}

}  // namespace nox
