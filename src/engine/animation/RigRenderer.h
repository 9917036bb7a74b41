#pragma once
#include <vector>

#include "engine/animation/Rig.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace nox {

// Draws the meshes that the rig's bones carry, each at its bone's current
// world pose (scale included, so a withering bone thins its mesh). Bones are
// found by name under `rootBone` (the renderer's own object when empty); the
// material list covers every part, later materials as overlays.
class RigRenderer : public Renderer {
 public:
  AssetRef<Rig> rig;
  Ref<Transform> rootBone;

  void CollectDrawItems(std::vector<DrawItem>& out) const override;
  // Looks the bones up again (after the hierarchy was rebuilt).
  void Rebind() { bound_ = false; }
  void VisitFields(FieldVisitor& v) override;

 private:
  void Bind() const;
  mutable std::vector<Ref<Transform>> bones_;  // per skeleton bone
  mutable bool bound_ = false;
};

}  // namespace nox
