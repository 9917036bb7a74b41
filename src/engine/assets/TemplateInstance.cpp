/*
 * Reads a scene entry that places a template and returns the object tree for that copy. Without
 * overrides this is a copy of the template's own tree. With overrides, the template's text is
 * parsed again, each override is written into that JSON, and the result goes through the normal
 * tree parser. Errors from that second parse point into the template, so OverrideWriter remembers
 * which component each override touched and moves them to the scene file. RemapInstanceSlots is a
 * separate step that renumbers the tree's references for its place in a larger scene.
 */
#include "engine/assets/TemplateInstance.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetLoadContext.h"
#include "engine/assets/NearestName.h"
#include "engine/assets/Template.h"

namespace nox {
namespace {

bool IsRoot(const Json& o) { return !o.contains("parent") || o["parent"].is_null(); }

std::string NameOf(const Json& o) {
  auto it = o.find("name");
  return it != o.end() && it->is_string() ? it->get<std::string>() : "Object";
}

// The entry of the template's objects that a path of object names below the
// root names ("" for the root itself), or -1.
long FindObject(const Json& objects, const std::string& path) {
  // The search starts at the first root in the list; any further roots cannot be reached by a
  // path.
  long at = -1;
  for (size_t i = 0; i < objects.size() && at < 0; ++i)
    if (IsRoot(objects[i])) at = static_cast<long>(i);
  size_t from = 0;
  while (at >= 0 && from < path.size()) {
    size_t end = path.find('/', from);
    if (end == std::string::npos) end = path.size();
    // One name is matched per round: "Body/Arm" first looks for a child "Body" of the root, then
    // for a child "Arm" of that. Among siblings of the same name the first wins. A trailing slash
    // is ignored, since nothing is left to match after it.
    const std::string name = path.substr(from, end - from);
    const Json& id = objects[static_cast<size_t>(at)]["id"];
    long next = -1;
    for (size_t i = 0; i < objects.size() && next < 0; ++i)
      if (!IsRoot(objects[i]) && objects[i]["parent"] == id && NameOf(objects[i]) == name) next = static_cast<long>(i);
    at = next;
    from = end + 1;
  }
  return at;
}

// Every object's path of names below the root, as an override names it.
std::vector<std::string_view> PathsOf(const Json& objects, std::vector<std::string>& store) {
  store.clear();
  for (size_t i = 0; i < objects.size(); ++i) {
    std::string path;
    const Json* o = &objects[i];
    // The hop count bounds the climb, so parents that form a circle cannot keep it running.
    for (size_t hops = 0; !IsRoot(*o) && hops < objects.size(); ++hops) {
      path = path.empty() ? NameOf(*o) : NameOf(*o) + "/" + path;
      const Json* parent = nullptr;
      for (const Json& p : objects)
        if (p.contains("id") && p["id"] == (*o)["parent"]) parent = &p;
      if (!parent) break;
      o = parent;
    }
    // Only chains that end at a root are listed; the root itself has an empty path and is left
    // out.
    if (IsRoot(*o) && !path.empty()) store.push_back(std::move(path));
  }
  // The views point into `store`, so it must outlive them unchanged. They are made after the last
  // push because growing the vector moves the strings.
  return {store.begin(), store.end()};
}

std::vector<std::string_view> TypesOf(const Json& components) {
  // These views point into the JSON strings and hold only while `components` is unchanged.
  std::vector<std::string_view> types;
  for (const Json& c : components)
    if (c.contains("type") && c["type"].is_string()) types.push_back(c["type"].get_ref<const std::string&>());
  return types;
}

// Writes overrides into a template's JSON and later traces parse errors back to them. Write must
// have run for the overrides before Report is called, since Report searches the list Write fills.
// The strings and the error list are held by reference and must outlive the writer.
class OverrideWriter {
 public:
  OverrideWriter(const std::string& file, const std::string& entryPath, const std::string& shown, AssetErrors& errors)
      : file_(file), entryPath_(entryPath), shown_(shown), errors_(errors) {}

  // Writes override `j` into the template's objects; false on an error.
  bool Write(Json& objects, const Json& o, size_t j) {
    const std::string at = entryPath_ + "/overrides/" + std::to_string(j);
    if (!o.is_object()) return Error(at, "expected an object with \"object\", \"type\" and \"fields\", got " + JsonKind(o));
    // An unknown key is reported but does not stop the work, so further mistakes in the same
    // override are found in one go. The result is still false.
    bool ok = true;
    for (const auto& [key, value] : o.items())
      if (key != "object" && key != "type" && key != "fields")
        ok = Error(at + "/" + key, "unknown key \"" + key + "\"" + DidYouMean(key, {"object", "type", "fields"}));
    auto object = o.find("object");
    if (object != o.end() && !object->is_string())
      return Error(at + "/object", "expected a path of object names (a string), got " + JsonKind(*object));
    auto type = o.find("type");
    if (type == o.end() || !type->is_string())
      return Error(at + "/type", "expected a component type name (a string), got " +
                                     (type == o.end() ? std::string("nothing") : JsonKind(*type)));
    auto fields = o.find("fields");
    if (fields == o.end() || !fields->is_object())
      return Error(at + "/fields", "expected an object of design values, got " +
                                       (fields == o.end() ? std::string("nothing") : JsonKind(*fields)));
    // A missing "object" means the empty path, which names the root.
    const std::string path = object == o.end() ? std::string() : object->get<std::string>();
    const long found = FindObject(objects, path);
    if (found < 0) {
      std::vector<std::string> paths;
      return Error(at + "/object",
                   "no object \"" + path + "\" below the root of " + shown_ + DidYouMean(path, PathsOf(objects, paths)));
    }
    Json& target = objects[static_cast<size_t>(found)];
    // Indexing adds a null "components" when there is none; its size is 0, so the search ends in
    // the "has no" message.
    Json& components = target["components"];
    // The first component of the type is taken; a second one of the same type on the object is not
    // reachable.
    size_t k = 0;
    while (k < components.size() && components[k]["type"] != *type) ++k;
    if (k == components.size())
      return Error(at + "/type", "the object \"" + path + "\" of " + shown_ + " has no " + type->get<std::string>() +
                                     DidYouMean(type->get<std::string>(), TypesOf(components)));
    Json& values = components[k]["fields"];
    if (!values.is_object()) values = Json::object();
    // Each named field is replaced whole, with no merging inside it. {"size": 2} over {"size": 1,
    // "speed": 3} gives size 2 and speed 3.
    for (const auto& [key, value] : fields->items()) values[key] = value;
    // The pointer has the same form as the parser's error paths, so that Report can compare them.
    touched_.emplace_back("/objects/" + std::to_string(found) + "/components/" + std::to_string(k), at);
    return ok;
  }

  // An error found while reading the written template, placed at the
  // override that caused it.
  void Report(AssetError e) const {
    std::string at;
    // The added "/" keeps "/components/1" from matching "/components/10". When several overrides
    // touched the component, the last one is named.
    for (const auto& [pointer, override] : touched_)
      if (e.jsonPath == pointer || e.jsonPath.rfind(pointer + "/", 0) == 0) at = override;
    // No override touched this place, so the error is put on the entry's "template" key and the
    // message keeps the position inside the template.
    if (at.empty()) {
      const std::string& place = e.where.empty() ? e.jsonPath : e.where;
      e.message = "in " + shown_ + (place.empty() ? "" : " at " + place) + ": " + e.message;
      at = entryPath_ + "/template";
    }
    e.file = file_;
    e.jsonPath = at;
    e.where.clear();  // named by the scene's reader, which knows the entry
    errors_.push_back(std::move(e));
  }

 private:
  bool Error(std::string path, std::string message) {
    errors_.push_back({file_, std::move(path), "", "", std::move(message)});
    return false;
  }

  const std::string& file_;
  const std::string& entryPath_;
  const std::string& shown_;
  AssetErrors& errors_;
  std::vector<std::pair<std::string, std::string>> touched_;  // component pointer, override pointer
};

}  // namespace

std::optional<ObjectTree> ReadTemplateInstance(AssetDatabase& db, const Json& entry, const std::string& file,
                                               const std::string& entryPath, AssetErrors& errors) {
  // The entry must have a "template" key: a const JSON object may not be indexed by a missing one.
  const Json& name = entry["template"];
  if (!name.is_string()) {
    errors.push_back({file, entryPath + "/template", "", "", "expected a template path (a string), got " + JsonKind(name)});
    return std::nullopt;
  }
  const std::string path = name.get<std::string>();
  std::shared_ptr<Asset> asset = db.Load(path, errors);
  auto tmpl = std::dynamic_pointer_cast<Template>(asset);
  if (!tmpl) {
    // An asset that loaded but is of another kind gets its own message, apart from one that did
    // not load.
    std::string why = asset ? "'" + path + "' is a " + db.KindOf(path) + ", not a template" : "cannot load template '" + path + "'";
    errors.push_back({file, entryPath + "/template", "", "", std::move(why)});
    return std::nullopt;
  }
  auto overrides = entry.find("overrides");
  // The tree is returned as a copy, so the caller can renumber its slots without changing the
  // loaded template.
  if (overrides == entry.end()) return tmpl->tree();
  if (!overrides->is_array()) {
    errors.push_back({file, entryPath + "/overrides", "", "", "expected an array of overrides, got " + JsonKind(*overrides)});
    return std::nullopt;
  }
  if (overrides->empty()) return tmpl->tree();

  // The template loaded, so its text reads and parses; the overrides are
  // written into it and the whole is read again, which checks each value
  // against its field exactly as the template's own values are checked.
  AssetLoadContext ctx{db, path, db.DisplayName(path), errors};
  std::optional<std::string> text = ctx.ReadText();
  if (!text) return std::nullopt;
  Json doc = Json::parse(*text);
  OverrideWriter writer(file, entryPath, path, errors);
  bool ok = true;
  // Write stands before `&& ok` so that the remaining overrides are still tried, and their errors
  // reported, after one has failed.
  for (size_t j = 0; j < overrides->size(); ++j) ok = writer.Write(doc["objects"], (*overrides)[j], j) && ok;
  if (!ok) return std::nullopt;
  // Kept apart from `errors` because these positions refer to the template; Report rewrites each
  // one before adding it.
  AssetErrors found;
  std::optional<ObjectTree> tree = db.ParseTreeText(doc.dump(), ctx.file, true, found);
  for (AssetError& e : found) writer.Report(std::move(e));
  return tree;
}

// Only the slots inside field tapes are changed; the objects' parent indices are left as they are.
// Run it once per tree, since a second pass would take the new numbers for local ones.
void RemapInstanceSlots(ObjectTree& tree, size_t objectBase, size_t componentBase, size_t sceneObjects) {
  const size_t n = tree.objects.size();
  auto map = [&](int& slot) {
    if (slot < 0) return;
    const auto s = static_cast<size_t>(slot);
    // The three slot ranges move separately. With n = 2, objectBase 4, sceneObjects 10 and
    // componentBase 30, object slot 1 becomes 5, transform slot 3 becomes 10 + 4 + 1 = 15, and
    // component slot 5 becomes 30 + 1 = 31. componentBase is thus a full slot number, not a count
    // of components.
    size_t to = s < n ? objectBase + s : s < 2 * n ? sceneObjects + objectBase + (s - n) : componentBase + (s - 2 * n);
    slot = static_cast<int>(to);
  };
  for (ObjectDesc& o : tree.objects)
    for (ComponentDesc& c : o.components)
      for (FieldValue& v : c.tape) {
        // List elements and struct members lie flat on the tape, so this loop reaches references
        // inside them too. Events carry slots in two places, the target and possibly the argument.
        if (auto* r = std::get_if<LocalRef>(&v)) map(r->slot);
        if (auto* e = std::get_if<EventValue>(&v))
          for (EventCall& call : e->calls) {
            map(call.targetSlot);
            if (auto* a = std::get_if<LocalRef>(&call.arg)) map(a->slot);
          }
      }
}

}  // namespace nox
