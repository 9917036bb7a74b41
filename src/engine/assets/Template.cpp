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
  std::vector<SceneObject*> roots = tree_.Instantiate(engine, placement);
  if (roots.empty()) throw std::logic_error("template '" + path + "' holds no object");
  return *roots.front();
}

}  // namespace nox
