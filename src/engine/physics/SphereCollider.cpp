/*
 * Keeps a sphere's radius, reporting every set through ShapeChanged and visiting the base
 * collider's fields first.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/FieldVisitor.h"

namespace nox {

void SphereCollider::SetRadius(float value) {
  radius_ = value;
  ShapeChanged();
}

void SphereCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v.Field("radius", radius_, kSizeRange);
}

}  // namespace nox
