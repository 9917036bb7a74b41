/*
 * Takes over both lists by move and then requests a rebuild; the indices are stored here as given,
 * without a check.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/FieldVisitor.h"

namespace nox {

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  ShapeChanged();
}

void MeshCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v.Field("vertices", vertices_);
  v.Field("triangles", triangles_);
}

}  // namespace nox
