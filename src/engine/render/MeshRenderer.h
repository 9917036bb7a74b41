#pragma once
#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/render/MeshKind.h"
#include "engine/render/Renderer.h"

namespace nox {

// One built-in mesh at the object's transform, scaled by `size` and moved
// by `center` in the object's local frame.
class MeshRenderer : public Renderer {
 public:
  MeshKind mesh = MeshKind::Box;
  Vector3 size = Vector3::one();
  Vector3 center;
  Color tint = Color::white();

  Matrix4x4 worldMatrix() const;
  void CollectDrawItems(std::vector<DrawItem>& out) const override;
  void VisitFields(FieldVisitor& v) override;
};

}  // namespace nox
