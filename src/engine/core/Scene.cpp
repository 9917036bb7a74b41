/*
 * Owns a scene's objects in the order they were adopted and finds the roots by scanning for
 * objects without a parent.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace nox {

Scene::~Scene() = default;

std::vector<SceneObject*> Scene::rootObjects() const {
  std::vector<SceneObject*> roots;
  for (const auto& o : objects_)
    if (!o->transform().parent()) roots.push_back(o.get());
  return roots;
}

void Scene::Adopt(std::unique_ptr<SceneObject> o) {
  o->scene_ = this;
  objects_.push_back(std::move(o));
}

std::unique_ptr<SceneObject> Scene::Release(SceneObject& o) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == &o; });
  if (it == objects_.end()) return nullptr;
  // Moved out first, since erasing the slot would otherwise destroy the object.
  std::unique_ptr<SceneObject> owned = std::move(*it);
  objects_.erase(it);
  return owned;
}

}  // namespace nox
