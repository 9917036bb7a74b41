#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetError.h"
#include "engine/assets/AssetLoadContext.h"
#include "engine/assets/ObjectTree.h"
#include "engine/core/Asset.h"
#include "engine/core/EngineSystem.h"

namespace nox {

class Engine;

// Shared assets by path, loaded once and kept for every user. Paths are
// relative to the asset root ("templates/Bolt.json"); absolute paths and ".."
// are refused, so a path written in a file cannot reach outside the root.
//
// Other modules add their kinds of asset with a loader for a file suffix:
//
//   auto& db = AssetDatabase::Of(engine);
//   db.RegisterLoader(".mat.json", "material", [](AssetLoadContext& ctx) -> std::shared_ptr<Asset> {
//     std::optional<std::string> text = ctx.ReadText();
//     if (!text) return nullptr;                      // ReadText added the error
//     auto m = std::make_shared<Material>();
//     if (!ParseMaterial(*text, *m)) { ctx.Error("/colour", "expected ..."); return nullptr; }
//     return m;                                        // path is filled in here
//   });
//
// The longest registered suffix that ends the path picks the loader, so
// ".mat.json" wins over the built-in ".json" (templates). Assets made in
// code (tests, generated meshes) are added under a path with Add(). A field
// `AssetRef<T>` written as a path string in a scene or template is loaded
// through here and checked to be a T.
//
// Installed as an engine system so every module reaches the same one.
class AssetDatabase final : public EngineSystem {
 public:
  using Loader = std::function<std::shared_ptr<Asset>(AssetLoadContext&)>;

  AssetDatabase(Engine& engine, std::filesystem::path root);
  // Adds a database with that root to the engine, or returns the one there.
  static AssetDatabase& Install(Engine& engine, std::filesystem::path root = "assets");
  // The installed database; raises std::logic_error if there is none.
  static AssetDatabase& Of(Engine& engine);

  void RegisterLoader(std::string suffix, std::string kind, Loader loader);
  // Kind name of the loader for this path ("template", "material"), or empty.
  std::string KindOf(std::string_view path) const;
  void Add(std::string path, std::shared_ptr<Asset> asset);

  // The asset at `path`, loading it on first use; nullptr with errors added
  // if it is missing or broken (a broken asset is not kept, so a fixed file
  // loads next time).
  std::shared_ptr<Asset> Load(std::string_view path, AssetErrors& errors);
  template <class T>
  std::shared_ptr<T> Load(std::string_view path, AssetErrors& errors);
  // Same, raising AssetLoadError instead.
  template <class T>
  std::shared_ptr<T> LoadOrThrow(std::string_view path);
  bool IsLoaded(std::string_view path) const { return cache_.count(std::string(path)) != 0; }

  // Parses a scene or template file into its checked in-memory form.
  // Templates must hold exactly one root object. A file read cleanly is kept
  // with its text: while the text stays the same, a later call (a scene's
  // reload) returns the kept form without parsing again.
  std::optional<ObjectTree> ParseTree(std::string_view path, bool singleRoot, AssetErrors& errors);
  // Same from text; `file` names it in messages.
  std::optional<ObjectTree> ParseTreeText(std::string_view text, const std::string& file, bool singleRoot,
                                          AssetErrors& errors);

  Engine& engine() const { return engine_; }
  const std::filesystem::path& root() const { return root_; }
  // The path as messages name it: the root as given, then the path.
  std::string DisplayName(std::string_view path) const;
  // The file on disk, or nothing for a path that is empty, absolute or uses "..".
  std::optional<std::filesystem::path> FileOf(std::string_view path) const;
  // The suffixes that have a loader, longest first.
  std::vector<std::string> suffixes() const;

 private:
  struct LoaderEntry {
    std::string kind;
    Loader load;
  };
  const std::pair<const std::string, LoaderEntry>* FindLoader(std::string_view path) const;

  Engine& engine_;
  std::filesystem::path root_;
  std::map<std::string, LoaderEntry> loaders_;
  std::map<std::string, std::shared_ptr<Asset>, std::less<>> cache_;
  std::vector<std::string> loading_;  // paths being loaded, to catch a file that needs itself
  struct ParsedFile {
    std::string text;
    bool singleRoot = false;
    ObjectTree tree;
  };
  std::map<std::string, ParsedFile, std::less<>> parsed_;
};

template <class T>
std::shared_ptr<T> AssetDatabase::Load(std::string_view path, AssetErrors& errors) {
  std::shared_ptr<Asset> a = Load(path, errors);
  if (!a) return nullptr;
  if (auto t = std::dynamic_pointer_cast<T>(a)) return t;
  errors.push_back({DisplayName(path), "", "", "", "is a " + KindOf(path) + " asset, not the kind asked for"});
  return nullptr;
}

template <class T>
std::shared_ptr<T> AssetDatabase::LoadOrThrow(std::string_view path) {
  AssetErrors errors;
  std::shared_ptr<T> t = Load<T>(path, errors);
  if (!t) throw AssetLoadError(std::move(errors));
  return t;
}

}  // namespace nox
