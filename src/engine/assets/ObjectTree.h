#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/FieldValue.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace nox {

class Component;
class Object;
class Engine;
class SceneObject;
class Transform;

// One component as the file describes it.
struct ComponentDesc {
  std::string type;  // asset name of the class
  std::function<std::unique_ptr<Component>()> create;
  bool enabled = true;
  FieldTape tape;
};

// One scene object as the file describes it. Parents come before their
// children in ObjectTree::objects.
struct ObjectDesc {
  std::string name;
  size_t fileIndex = 0;  // its place in the file's "objects", for messages
  int layer = 0;
  bool active = true;
  bool isStatic = false;
  int parent = -1;  // index in ObjectTree::objects, -1 for a root
  Vector3 position{};
  Quaternion rotation{};
  Vector3 scale{1, 1, 1};
  std::vector<ComponentDesc> components;
};

// Where the roots of a copy go. Without a pose the roots keep the pose the
// file gives them; with one, it is the world pose of every root.
struct Placement {
  std::optional<Vector3> position;
  std::optional<Quaternion> rotation;
  Transform* parent = nullptr;
};

// The parsed, checked form of a scene or template file, from which copies
// are made without going back to the file. Local references are slots:
// objects first, then their transforms, then the components in order.
class ObjectTree {
 public:
  std::vector<ObjectDesc> objects;
  size_t componentCount = 0;

  size_t rootCount() const;
  size_t slotCount() const { return 2 * objects.size() + componentCount; }

  // Creates a copy in the engine's active scene, inside a batch: every field
  // and reference is set before the first Awake. Returns the copies of the
  // roots. A copy that cannot be completed is removed again and the error
  // rethrown, so no half-made copy stays behind.
  std::vector<SceneObject*> Instantiate(Engine& engine, const Placement& placement = {}) const;

 private:
  void Build(Engine& engine, const Placement& placement, std::vector<Object*>& slots,
             std::vector<SceneObject*>& roots) const;
  void Place(SceneObject& root, const ObjectDesc& desc, const Placement& placement) const;
};

}  // namespace nox
