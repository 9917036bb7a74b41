/*
 * Walks the asset folder, gathers problems into one list and prints it without repeats. The build
 * list is read first: its scenes are parsed in build order and remembered so that the walk over
 * the files skips them, and the event call checks receive it. The remaining files are either
 * scenes outside the list, parsed as trees, or other kinds with a loader, which go through the
 * database's Load.
 */
#include "engine/assets/AssetChecker.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/BuildList.h"
#include "engine/assets/EventCallCheck.h"
#include "engine/assets/Template.h"

namespace nox {
namespace {

// Returns paths relative to `root` with '/' separators, the form the database uses. They are
// sorted because directory iteration has no fixed order, and the report should not change between
// runs.
std::vector<std::string> FilesUnder(const std::filesystem::path& root, AssetErrors& errors, const std::string& shown) {
  std::vector<std::string> files;
  std::error_code ec;
  std::filesystem::recursive_directory_iterator it(root, ec), end;
  if (ec) {
    errors.push_back({shown, "", "", "", "the asset folder cannot be read: " + ec.message()});
    return files;
  }
  for (; it != end; it.increment(ec)) {
    if (ec) {
      errors.push_back({shown, "", "", "", "the asset folder cannot be walked: " + ec.message()});
      break;
    }
    if (it->is_regular_file()) files.push_back(std::filesystem::relative(it->path(), root).generic_string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool IsSceneFile(const std::string& file) {
  // The search from 7, just past "scenes/", rejects files in subfolders: a scene name cannot hold
  // a '/'.
  return file.starts_with("scenes/") && file.ends_with(".json") && file.find('/', 7) == std::string::npos;
}

// Expects a path that IsSceneFile accepted. "scenes/Boot.json" has 16 characters, and 16 - 7 - 5
// leaves the 4 of "Boot".
std::string SceneNameOf(const std::string& file) { return file.substr(7, file.size() - 7 - 5); }

}  // namespace

int CheckAssets(Engine& engine, std::ostream& out) {
  AssetDatabase& db = AssetDatabase::Of(engine);
  AssetErrors errors;
  std::vector<std::string> files = FilesUnder(db.root(), errors, db.root().generic_string());
  std::set<std::string> scenes;
  std::optional<BuildList> build;
  if (std::find(files.begin(), files.end(), BuildList::kDefaultPath) != files.end()) {
    build = BuildList::Read(db, BuildList::kDefaultPath, errors);
    if (build)
      for (const std::string& name : build->scenes()) {
        // Noted before parsing, so a listed scene that fails to parse is not read a second time
        // below.
        scenes.insert(BuildList::ScenePath(name));
        if (auto tree = db.ParseTree(BuildList::ScenePath(name), false, errors))
          CheckEventCalls(*tree, db.DisplayName(BuildList::ScenePath(name)), &*build, errors);
      }
  }
  const BuildList* list = build ? &*build : nullptr;
  for (const std::string& file : files) {
    if (file == BuildList::kDefaultPath || scenes.count(file) || db.KindOf(file).empty()) continue;
    if (IsSceneFile(file)) {
      // A scene file the build does not list: read as a scene, not as a template.
      if (build)
        errors.push_back({db.DisplayName(file), "", "", "", "scene '" + SceneNameOf(file) + "' is not in the build list (" +
                                                             std::string(BuildList::kDefaultPath) + ")"});
      if (auto tree = db.ParseTree(file, false, errors)) CheckEventCalls(*tree, db.DisplayName(file), list, errors);
      continue;
    }
    // Loading is itself the check for every kind of file; the cast then picks out templates, and
    // is null for other kinds and for failed loads.
    if (auto t = std::dynamic_pointer_cast<Template>(db.Load(file, errors)))
      CheckEventCalls(t->tree(), db.DisplayName(file), list, errors);
  }
  // A broken template is reported again by every file that uses it; print it once.
  std::set<std::string> printed;
  // Counts the distinct lines printed, which can be fewer than the entries in `errors`.
  int count = 0;
  for (const AssetError& e : errors) {
    std::string line = e.ToString();
    if (!printed.insert(line).second) continue;
    out << line << '\n';
    ++count;
  }
  return count;
}

}  // namespace nox
