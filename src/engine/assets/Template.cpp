/*
 * Reduces four ways of placing a template copy to one Placement each and hands it to Make. What a
 * Placement leaves empty is filled from the pose stored in the tree.
 */
#include "engine/assets/Template.h"

#include <stdexcept>

#include "engine/core/Engine.h"

namespace nox {

SceneObject& Template::Instantiate(Engine& engine) const { return Make(engine, {}); }

SceneObject& Template::Instantiate(Engine& engine, Vector3 position, Quaternion rotation) const {
  return Make(engine, {position, rotation, nullptr});
}

SceneObject& Template::Instantiate(Engine& engine, Transform& parent) const {
  return Make(engine, {std::nullopt, std::nullopt, &parent});
}

SceneObject& Template::Instantiate(Engine& engine, Vector3 position, Quaternion rotation, Transform& parent) const {
  return Make(engine, {position, rotation, &parent});
}

SceneObject& Template::Make(Engine& engine, const Placement& placement) const {
  SceneObject* root = tree_.InstantiateFirstRoot(engine, placement);
  // Null means an empty tree; throwing here lets the callers return a reference.
  if (!root) throw std::logic_error("template '" + path + "' holds no object");
  return *root;
}

}  // namespace nox
