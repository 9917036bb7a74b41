/*
 * Resolves an asset path through the database and reads the file whole, turning failures into
 * errors that name it.
 */
#include "engine/assets/AssetLoadContext.h"

#include <fstream>
#include <sstream>

#include "engine/assets/AssetDatabase.h"

namespace nox {

std::optional<std::string> AssetLoadContext::ReadText() {
  std::optional<std::filesystem::path> full = database.FileOf(path);
  if (!full) {
    Error("", "not a path inside the asset folder");
    return std::nullopt;
  }
  // Binary mode keeps line endings as stored. An empty file gives an empty string, which differs
  // from nothing.
  std::ifstream in(*full, std::ios::binary);
  if (!in) {
    Error("", "cannot be read (missing or not permitted)");
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    Error("", "cannot be read");
    return std::nullopt;
  }
  return std::move(text).str();
}

void AssetLoadContext::Error(std::string jsonPath, std::string message) {
  errors.push_back({file, std::move(jsonPath), "", "", std::move(message)});
}

}  // namespace nox
