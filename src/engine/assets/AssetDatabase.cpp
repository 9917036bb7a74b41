/*
 * Maps paths to shared assets: Load answers from the cache, or else picks a loader by suffix, runs
 * it and keeps the result. A loader may call Load again for the assets it needs, so `loading_`
 * works as a stack of the paths in progress. ParseTree has a second cache, keyed by path and
 * compared by text. Problems go into the caller's error list and are signalled by an empty result.
 */
#include "engine/assets/AssetDatabase.h"

#include <algorithm>
#include <stdexcept>

#include "engine/assets/Template.h"
#include "engine/assets/TreeReader.h"
#include "engine/core/Engine.h"

namespace nox {
namespace {

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Calls ParseTreeText directly, so a template loaded this way is kept as an asset in `cache_` and
// not in `parsed_`.
std::shared_ptr<Asset> LoadTemplate(AssetLoadContext& ctx) {
  std::optional<std::string> text = ctx.ReadText();
  if (!text) return nullptr;
  std::optional<ObjectTree> tree = ctx.database.ParseTreeText(*text, ctx.file, true, ctx.errors);
  return tree ? std::make_shared<Template>(std::move(*tree)) : nullptr;
}

}  // namespace

AssetDatabase::AssetDatabase(Engine& engine, std::filesystem::path root) : engine_(engine), root_(std::move(root)) {
  RegisterLoader(".json", "template", LoadTemplate);
}

AssetDatabase& AssetDatabase::Install(Engine& engine, std::filesystem::path root) {
  // An existing database wins, and the `root` passed here is then ignored.
  if (AssetDatabase* db = engine.GetSystem<AssetDatabase>()) return *db;
  return engine.AddSystem(std::make_unique<AssetDatabase>(engine, std::move(root)));
}

AssetDatabase& AssetDatabase::Of(Engine& engine) {
  if (AssetDatabase* db = engine.GetSystem<AssetDatabase>()) return *db;
  throw std::logic_error("no AssetDatabase is installed in this engine");
}

void AssetDatabase::RegisterLoader(std::string suffix, std::string kind, Loader loader) {
  // Registering a suffix again replaces its loader, the built-in ".json" one included.
  loaders_.insert_or_assign(std::move(suffix), LoaderEntry{std::move(kind), std::move(loader)});
}

const std::pair<const std::string, AssetDatabase::LoaderEntry>* AssetDatabase::FindLoader(std::string_view path) const {
  const std::pair<const std::string, LoaderEntry>* best = nullptr;
  // "a.mat.json" ends with both ".json" and ".mat.json"; the longer one wins. Two different
  // suffixes of equal length cannot both match, so there are no ties.
  for (const auto& entry : loaders_)
    if (EndsWith(path, entry.first) && (!best || entry.first.size() > best->first.size())) best = &entry;
  return best;
}

std::string AssetDatabase::KindOf(std::string_view path) const {
  const auto* entry = FindLoader(path);
  return entry ? entry->second.kind : std::string();
}

std::vector<std::string> AssetDatabase::suffixes() const {
  std::vector<std::string> out;
  for (const auto& entry : loaders_) out.push_back(entry.first);
  // The map yields suffixes alphabetically, and the stable sort keeps that order among equal
  // lengths.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  return out;
}

// Replaces what the cache holds under this path; users who already hold the old asset keep it.
// `asset` must not be null.
void AssetDatabase::Add(std::string path, std::shared_ptr<Asset> asset) {
  asset->path = path;
  cache_.insert_or_assign(std::move(path), std::move(asset));
}

std::shared_ptr<Asset> AssetDatabase::Load(std::string_view path, AssetErrors& errors) {
  // The cache is asked before the path, suffix and file are looked at, so an asset given to Add
  // needs neither a file nor a loader.
  if (auto it = cache_.find(path); it != cache_.end()) return it->second;
  const std::string name = DisplayName(path);
  if (!FileOf(path)) {
    errors.push_back({name, "", "", "", "not a path inside the asset folder (absolute paths and \"..\" are refused)"});
    return nullptr;
  }
  const auto* loader = FindLoader(path);
  if (!loader) {
    errors.push_back({name, "", "", "", "no loader knows this kind of file"});
    return nullptr;
  }
  // If A needs B and B needs A, the second request for A finds it still on the stack and stops
  // here instead of recursing without end.
  if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
    errors.push_back({name, "", "", "", "refers back to itself through its own assets"});
    return nullptr;
  }
  loading_.emplace_back(path);
  AssetLoadContext ctx{*this, std::string(path), name, errors};
  std::shared_ptr<Asset> asset;
  // Exceptions derived from std::exception become an error entry, so control still reaches the
  // pop_back that takes this path off the stack.
  try {
    asset = loader->second.load(ctx);
  } catch (const std::exception& e) {
    ctx.Error("", std::string("loading failed: ") + e.what());
  }
  loading_.pop_back();
  if (!asset) {
    // When the last error names another file, such as a nested asset, or there is none, this adds
    // one for the file itself.
    if (errors.empty() || errors.back().file != name) ctx.Error("", "loading failed");
    return nullptr;
  }
  asset->path = std::string(path);
  cache_.emplace(std::string(path), asset);
  return asset;
}

std::optional<ObjectTree> AssetDatabase::ParseTree(std::string_view path, bool singleRoot, AssetErrors& errors) {
  AssetLoadContext ctx{*this, std::string(path), DisplayName(path), errors};
  std::optional<std::string> text = ctx.ReadText();
  if (!text) return std::nullopt;
  // The file is read on every call; only the parsing is saved. `singleRoot` must match too, since
  // a tree accepted as a scene may have more roots than a template may.
  auto kept = parsed_.find(path);
  if (kept != parsed_.end() && kept->second.singleRoot == singleRoot && kept->second.text == *text)
    return kept->second.tree;
  const size_t before = errors.size();
  std::optional<ObjectTree> tree = ParseTreeText(*text, ctx.file, singleRoot, errors);
  // Only a file that read without a word is kept, so its messages come again next time.
  if (tree && errors.size() == before) parsed_[std::string(path)] = {std::move(*text), singleRoot, *tree};
  return tree;
}

std::optional<ObjectTree> AssetDatabase::ParseTreeText(std::string_view text, const std::string& file, bool singleRoot,
                                                       AssetErrors& errors) {
  TreeReader reader(*this, file, errors);
  return reader.Read(text, singleRoot);
}

std::string AssetDatabase::DisplayName(std::string_view path) const {
  return (root_ / std::filesystem::path(path)).generic_string();
}

// The has_root checks also catch forms that is_absolute lets through on Windows, such as "C:x" or
// "\x". Only a whole ".." component is refused, so "a..b.json" passes.
std::optional<std::filesystem::path> AssetDatabase::FileOf(std::string_view path) const {
  std::filesystem::path p(path);
  if (path.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) return std::nullopt;
  for (const auto& part : p)
    if (part == "..") return std::nullopt;
  return root_ / p;
}

}  // namespace nox
