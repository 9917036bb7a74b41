#include "game/player/MotionCapturer.h"

#include "engine/core/SceneObject.h"

namespace {

// The root first, then each child's subtree in sibling order; inactive
// objects and everything beneath them are left out.
void CollectActive(nox::Transform& root, std::vector<nox::Transform*>& out) {
  if (!root.sceneObject().activeInHierarchy()) return;
  out.push_back(&root);
  for (nox::Transform* child : root.children()) CollectActive(*child, out);
}

void CollectActive(const nox::Ref<nox::Transform>& root, std::vector<nox::Transform*>& out) {
  if (nox::Transform* r = root.get()) CollectActive(*r, out);
}

}  // namespace

void MotionCapturer::Init() {
  std::vector<nox::Transform*> followers;
  std::vector<nox::Transform*> targets;
  CollectActive(followerRoot, followers);
  if (autoSearch) {
    CollectActive(targetRoot, targets);
  } else {
    for (const auto& t : specTargets)
      if (nox::Transform* bone = t.get()) targets.push_back(bone);
  }
  bonesData.clear();
  for (nox::Transform* target : targets) {
    const std::string& name = target->sceneObject().name;
    for (nox::Transform* follower : followers) {
      if (follower->sceneObject().name != name) continue;
      bonesData.emplace_back(follower, target);
      break;
    }
  }
}

void MotionCapturer::Clear() { bonesData.clear(); }

void MotionCapturer::LateUpdate() {
  // Pairs keep their references after a bone is removed (an absorbed host's
  // body, say); such pairs are skipped until the next Init drops them.
  for (const MotionCapture_Data& pair : bonesData)
    if (pair.follower && pair.target) pair.Follow();
}

void MotionCapturer::VisitFields(nox::FieldVisitor& v) {
  v.Field("targetRoot", targetRoot);
  v.Field("autoSearch", autoSearch);
  v.Field("specTargets", specTargets);
}
