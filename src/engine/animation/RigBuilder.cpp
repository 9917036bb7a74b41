/*
 * Turns a skeleton description into child objects, walking it once in order and remembering each
 * made transform by name so that later bones can find their parent.
 */
#include "engine/animation/RigBuilder.h"

#include <string>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/SceneObject.h"

namespace nox {

bool RigBuilder::Build() {
  if (!rig || rig->skeleton.empty()) return false;
  // The first bone stands for the whole skeleton: if it is found, nothing is built.
  if (transform().Find(rig->skeleton.front().name)) return false;
  std::unordered_map<std::string, Transform*> made;
  for (const SkeletonBone& b : rig->skeleton) {
    Transform* parent = &transform();
    // A parent name not made earlier in the walk leaves the bone directly under this object.
    if (!b.parent.empty())
      if (auto it = made.find(b.parent); it != made.end()) parent = it->second;
    SceneObject& bone = engine().CreateObject(b.name, parent);
    bone.layer = sceneObject().layer;
    bone.transform().SetLocalPosition(b.position);
    bone.transform().SetLocalRotation(b.rotation);
    bone.transform().SetLocalScale(b.scale);
    made[b.name] = &bone.transform();
  }
  return true;
}

void RigBuilder::VisitFields(FieldVisitor& v) { v.Field("rig", rig); }

}  // namespace nox
