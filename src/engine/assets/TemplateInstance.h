#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetError.h"
#include "engine/assets/JsonValues.h"
#include "engine/assets/ObjectTree.h"

namespace nox {

class AssetDatabase;
class Component;

// An object entry of a scene file that places a copy of a template file
// ("template": path) instead of describing an object. The copy's objects are
// spliced into the scene's tree after the file's own objects.
struct TemplateInstance {
  size_t entry = 0;       // index of the entry in the file's "objects"
  std::string templatePath;
  ObjectTree tree;        // the template with the entry's overrides written in
  size_t objectBase = 0;  // index of the copy's root among the scene tree's objects
  size_t componentBase = 0;
  // One default-made component per component of the root, to check the
  // class of references that the rest of the scene makes to the instance.
  std::vector<std::unique_ptr<Component>> rootProtos;
};

// Reads the template that `entry` names, with the entry's "overrides" written
// into the matching components' design values. Errors are reported in
// `file` at `entryPath` (the entry's JSON pointer).
std::optional<ObjectTree> ReadTemplateInstance(AssetDatabase& db, const Json& entry, const std::string& file,
                                               const std::string& entryPath, AssetErrors& errors);

// Moves the local references of a copy's tapes from the template's own slots
// to the scene's: the copy's objects start at `objectBase`, its components at
// `componentBase`, among `sceneObjects` objects.
void RemapInstanceSlots(ObjectTree& tree, size_t objectBase, size_t componentBase, size_t sceneObjects);

}  // namespace nox
