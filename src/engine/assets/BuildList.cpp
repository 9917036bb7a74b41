/*
 * Reads the build list in stages: text, nesting depth, JSON syntax, overall shape, then each
 * entry. A failure in the early stages returns at once, while bad keys and entries are collected
 * so that one run reports them all. A list is returned only if none of this added an error.
 */
#include "engine/assets/BuildList.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/JsonValues.h"
#include "engine/core/JsonNesting.h"

namespace nox {
namespace {

// Scene names become file names, so they may not climb out of the scene folder.
bool IsPlainName(const std::string& s) {
  // The cast to unsigned matters where char is signed: the bytes of a UTF-8 letter would be
  // negative there and count as control characters.
  if (s.empty() || s == "." || s == "..") return false;
  return std::none_of(s.begin(), s.end(), [](char c) { return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

std::optional<BuildList> BuildList::Read(AssetDatabase& db, std::string_view path, AssetErrors& errors) {
  AssetLoadContext ctx{db, std::string(path), db.DisplayName(path), errors};
  std::optional<std::string> text = ctx.ReadText();
  if (!text) return std::nullopt;
  const size_t before = errors.size();
  // Depth is checked on the raw text, before the recursive handling of nested values can begin.
  if (!JsonNesting::Within(*text)) {
    ctx.Error("", "not valid JSON: " + JsonNesting::TooDeep());
    return std::nullopt;
  }
  // The false argument turns parse exceptions off; bad input comes back as a discarded value
  // instead.
  Json doc = Json::parse(*text, nullptr, false);
  if (doc.is_discarded()) {
    ctx.Error("", "not valid JSON");
    return std::nullopt;
  }
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    ctx.Error("/scenes", "expected an array of scene names");
    return std::nullopt;
  }
  for (const auto& [key, value] : doc.items())
    if (key != "scenes") ctx.Error("/" + key, "unknown key");
  std::vector<std::string> scenes;
  const Json& list = doc["scenes"];
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string where = "/scenes/" + std::to_string(i);
    // Only a string is quoted back: printing any other value whole would
    // recurse as deep as it nests.
    if (!list[i].is_string()) ctx.Error(where, "expected a scene name, got " + JsonKind(list[i]));
    else if (!IsPlainName(list[i].get<std::string>())) ctx.Error(where, "expected a scene name without '/', got " + list[i].dump());
    else if (std::find(scenes.begin(), scenes.end(), list[i].get<std::string>()) != scenes.end()) ctx.Error(where, "scene " + list[i].dump() + " is listed twice");
    else scenes.push_back(list[i].get<std::string>());
  }
  // Entries that were all refused also leave `scenes` empty, but they have been reported already,
  // so this speaks only for a list that was empty from the start.
  if (scenes.empty() && errors.size() == before) ctx.Error("/scenes", "the build lists no scene; the first one is the boot scene");
  if (errors.size() != before) return std::nullopt;
  return BuildList(std::move(scenes));
}

int BuildList::IndexOf(std::string_view name) const {
  auto it = std::find(scenes_.begin(), scenes_.end(), name);
  return it == scenes_.end() ? -1 : static_cast<int>(it - scenes_.begin());
}

}  // namespace nox
