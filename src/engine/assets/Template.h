#pragma once
#include "engine/assets/ObjectTree.h"
#include "engine/core/Asset.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace nox {

class Engine;
class SceneObject;
class Transform;

// A scene-object tree kept in the assets and copied into the scene at run
// time. Parsed once (AssetDatabase, suffix ".json"); every copy is made from
// the in-memory form, with the references inside the tree pointing at the
// copy. Copies go into the engine's active scene, or into the parent's scene
// when given a parent; each copy's objects get Awake and OnEnable once all
// of its fields are set.
class Template final : public Asset {
 public:
  explicit Template(ObjectTree tree) : tree_(std::move(tree)) {}

  // At the pose the template's root has in its file.
  SceneObject& Instantiate(Engine& engine) const;
  // With its root at this world position and rotation.
  SceneObject& Instantiate(Engine& engine, Vector3 position, Quaternion rotation) const;
  // As a child of `parent`, the file's pose taken relative to the parent.
  SceneObject& Instantiate(Engine& engine, Transform& parent) const;
  // As a child of `parent`, at this world position and rotation.
  SceneObject& Instantiate(Engine& engine, Vector3 position, Quaternion rotation, Transform& parent) const;

  const ObjectTree& tree() const { return tree_; }

 private:
  SceneObject& Make(Engine& engine, const Placement& placement) const;
  ObjectTree tree_;
};

}  // namespace nox
