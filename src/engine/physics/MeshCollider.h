#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace nox {

// A triangle mesh for level geometry, in the object's local space (scaled by
// the transform). It never moves under physics: on an object with a rigid
// body it follows the body like a child's collider would. Triangles are
// index triples into `vertices`; bad indices are logged and their triangles
// dropped.
class MeshCollider final : public Collider {
 public:
  MeshCollider() : Collider(Kind::Mesh) {}
  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
  void VisitFields(FieldVisitor& v) override;

 private:
  std::vector<Vector3> vertices_;
  std::vector<int> triangles_;
};

}  // namespace nox
