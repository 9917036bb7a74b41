#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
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
  std::optional<int64_t> id;  // its local id in that file, for messages
  long instance = -1;  // for the objects of a template copy: index in ObjectTree::instances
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

// A template copy placed by an entry of the file: its objects keep the
// template's file indices and ids, so messages about them name the entry.
struct InstanceOrigin {
  size_t entry = 0;          // the entry's index in the file's "objects"
  std::string templatePath;  // e.g. "templates/GunSoldier.json"
};

// The parsed, checked form of a scene or template file, from which copies
// are made without going back to the file. Local references are slots:
// objects first, then their transforms, then the components in order.
class ObjectTree {
 public:
  std::vector<ObjectDesc> objects;
  size_t componentCount = 0;
  std::vector<InstanceOrigin> instances;

  size_t rootCount() const;
  size_t slotCount() const { return 2 * objects.size() + componentCount; }

  // Creates a copy in the engine's active scene, inside a batch: every field
  // and reference is set before the first Awake. Returns the copies of the
  // roots. A copy that cannot be completed is removed again and the error
  // rethrown, so no half-made copy stays behind.
  std::vector<SceneObject*> Instantiate(Engine& engine, const Placement& placement = {}) const;
  // The same, returning only the copy of the first root (null for an empty
  // tree); a small tree's copy allocates no list of its own.
  SceneObject* InstantiateFirstRoot(Engine& engine, const Placement& placement = {}) const;

 private:
  void Run(Engine& engine, const Placement& placement, std::span<Object*> slots,
           std::vector<SceneObject*>* roots) const;
  void Build(Engine& engine, const Placement& placement, std::span<Object*> slots,
             std::vector<SceneObject*>* roots) const;
  void Place(SceneObject& root, const ObjectDesc& desc, const Placement& placement) const;
};

}  // namespace nox
