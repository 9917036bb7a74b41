#pragma once
#include <optional>
#include <string>

#include "engine/assets/AssetError.h"

namespace nox {

class AssetDatabase;

// What a loader gets: the asset's path (relative to the asset root, '/'
// separated), the file name to put in messages, and the error list to add
// to. A loader that fails adds at least one error and returns nullptr.
struct AssetLoadContext {
  AssetDatabase& database;
  std::string path;  // e.g. "templates/Bolt.json"
  std::string file;  // e.g. "assets/templates/Bolt.json", for messages
  AssetErrors& errors;

  // The whole file as text, or nothing (with an error added) if it cannot be read.
  std::optional<std::string> ReadText();
  void Error(std::string jsonPath, std::string message);
};

}  // namespace nox
