#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetError.h"

namespace nox {

class AssetDatabase;

// The scenes the build contains, in order; the first is the boot scene.
// Read from a JSON file under the asset root ({"scenes": ["Boot", "Level 1"]});
// the scene called N lives in "scenes/N.json".
class BuildList {
 public:
  static constexpr const char* kDefaultPath = "build.json";

  static std::optional<BuildList> Read(AssetDatabase& db, std::string_view path, AssetErrors& errors);
  explicit BuildList(std::vector<std::string> scenes) : scenes_(std::move(scenes)) {}

  const std::vector<std::string>& scenes() const { return scenes_; }
  // Position in the list, or -1.
  int IndexOf(std::string_view name) const;
  static std::string ScenePath(std::string_view name) { return "scenes/" + std::string(name) + ".json"; }

 private:
  std::vector<std::string> scenes_;
};

}  // namespace nox
