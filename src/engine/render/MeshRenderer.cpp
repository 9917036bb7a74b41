/*
 * Turns one mesh into one draw item per collection.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Transform.h"

namespace nox {

Matrix4x4 MeshRenderer::worldMatrix() const {
  // Size and center apply before the transform: on an object scaled by 2, a center 1 along x lands
  // 2 units away.
  return transform().localToWorldMatrix() * Matrix4x4::TRS(center, Quaternion::identity(), size);
}

void MeshRenderer::CollectDrawItems(std::vector<DrawItem>& out) const {
  out.push_back({mesh, worldMatrix(), tint, this});
}

void MeshRenderer::VisitFields(FieldVisitor& v) {
  Renderer::VisitFields(v);
  v.Field("mesh", mesh);
  v.Field("size", size);
  v.Field("center", center);
  v.Field("tint", tint);
}

}  // namespace nox
