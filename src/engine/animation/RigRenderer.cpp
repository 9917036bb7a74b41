/*
 * Emits one draw item per skeleton bone that carries a part, placed by the bone's current
 * transform. Bones are looked up by name, cached in skeleton order, and looked up again when the
 * cached count differs from the skeleton's.
 */
#include "engine/animation/RigRenderer.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace nox {

void RigRenderer::Bind() const {
  bones_.clear();
  const Transform& root = rootBone ? *rootBone : transform();
  // Adds an entry for every skeleton bone, found or not, so index i means the same bone in both
  // lists.
  for (const SkeletonBone& b : rig->skeleton)
    bones_.emplace_back(root.sceneObject().name == b.name ? const_cast<Transform*>(&root) : root.Find(b.name));
  bound_ = true;
}

void RigRenderer::CollectDrawItems(std::vector<DrawItem>& out) const {
  if (!rig) return;
  if (!bound_ || bones_.size() != rig->skeleton.size()) Bind();
  for (size_t i = 0; i < bones_.size(); ++i) {
    const SkeletonBone& b = rig->skeleton[i];
    Transform* bone = bones_[i].get();
    if (!b.hasPart || !bone || !bone->sceneObject().activeInHierarchy()) continue;
    const RigPart& p = b.part;
    // The part's size, rotation and centre apply first, in the bone's frame, then the bone's world
    // matrix.
    out.push_back({p.mesh, bone->localToWorldMatrix() * Matrix4x4::TRS(p.center, p.rotation, p.size), p.color, this});
  }
}

void RigRenderer::VisitFields(FieldVisitor& v) {
  Renderer::VisitFields(v);
  v.Field("rig", rig);
  v.Field("rootBone", rootBone);
}

}  // namespace nox
