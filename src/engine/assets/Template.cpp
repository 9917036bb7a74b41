#include "engine/assets/Template.h"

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
  // The loader only makes templates with exactly one root.
  return *tree_.Instantiate(engine, placement).front();
}

}  // namespace nox
