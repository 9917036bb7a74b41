#pragma once
#include <string>
#include <vector>

namespace nox {

class ComponentRegistry;
class SceneObject;

// Writes scene objects and their subtrees in the scene/template file format:
// for saving a scene made in code, for debug dumps, and for round trips in
// tests. Objects get local ids 1, 2, ... in writing order, components the ids
// after them. Components are named by their registered asset name.
std::string WriteSceneObjects(const ComponentRegistry& registry, const std::vector<SceneObject*>& roots);

}  // namespace nox
