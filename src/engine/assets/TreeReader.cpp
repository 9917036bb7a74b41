/*
 * Turns the JSON text of a scene or template into an ObjectTree in passes that build on each
 * other. Local ids and parents are collected first, then parents are put before children, then the
 * templates of instances are read, and only then do components get their slots. Fields come last,
 * because a reference may point forward in the file and is answered from the finished tables.
 * Slots number the objects first, then one transform per object, then the components. Errors go to
 * a list shared with the caller, and one new entry there withholds the tree.
 */
#include "engine/assets/TreeReader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ClassName.h"
#include "engine/assets/ErrorPlace.h"
#include "engine/assets/NearestName.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonNesting.h"

namespace nox {
namespace {

// Stays silent about an id of the wrong kind, because TakeId has reported it during the scan.
std::optional<int64_t> IdOf(const Json& o) {
  auto id = o.find("id");
  if (id == o.end() || !id->is_number_integer()) return std::nullopt;
  return id->get<int64_t>();
}

// Compares the names as text, so the result does not depend on both type names sharing one
// address.
bool WantsObject(const RefType& type) {
  return std::strcmp(type.name, typeid(SceneObject).name()) == 0 || std::strcmp(type.name, typeid(Object).name()) == 0;
}

}  // namespace

// The error list is held by reference and must outlive the reader. A reader serves one Read, since
// ids_ and order_ only grow.
TreeReader::TreeReader(AssetDatabase& db, std::string file, AssetErrors& errors)
    : db_(db), file_(std::move(file)), errors_(errors) {}

TreeReader::~TreeReader() = default;

std::optional<ObjectTree> TreeReader::Read(std::string_view text, bool singleRoot) {
  // The list may already hold errors from earlier work, so success means that it did not grow
  // during this call.
  const size_t before = errors_.size();
  Json doc;  // outlives the reading, for the names of the errors' places
  std::optional<ObjectTree> tree = ReadTree(text, singleRoot, doc);
  NameObjects(before);
  // Cleared only after NameObjects has used it, and before doc, which it points into, is
  // destroyed.
  objects_ = nullptr;
  if (errors_.size() != before) return std::nullopt;
  return tree;
}

// Names are put into the places of this file's errors only now, so reading
// a sound file builds none.
void TreeReader::NameObjects(size_t from) {
  // Still null when the text did not parse or its root was refused, so there are no objects to
  // take names from.
  if (!objects_) return;
  for (size_t e = from; e < errors_.size(); ++e) {
    AssetError& error = errors_[e];
    // Templates and assets read on the way can add errors under other file names, whose paths do
    // not belong to this document.
    if (error.file == file_ && error.where.empty())
      error.where = LabelPointer(*objects_, error.jsonPath, error.component.empty());
  }
}

std::optional<ObjectTree> TreeReader::ReadTree(std::string_view text, bool singleRoot, Json& doc) {
  // Checked on the raw text, so input nested too deeply never reaches the parser.
  if (!JsonNesting::Within(text)) {
    Error("", "not valid JSON: " + JsonNesting::TooDeep());
    return std::nullopt;
  }
  try {
    doc = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    std::string what = e.what();
    // The library starts its messages with a bracketed exception name, which is cut off up to and
    // including "] ".
    if (size_t p = what.find("] "); p != std::string::npos) what.erase(0, p + 2);
    Error("", "not valid JSON: " + what);
    return std::nullopt;
  }
  if (!ReadRoot(doc)) return std::nullopt;
  ScanIds();
  OrderObjects();
  ReadInstances();
  MakePrototypes();
  ObjectTree tree;
  // Only the file's own objects are in order_; instances get no place here and are appended below.
  tree.objects.resize(order_.size());
  for (size_t n = 0; n < order_.size(); ++n) {
    const size_t i = order_[n];
    ReadObject(i, tree.objects[n]);
    tree.objects[n].fileIndex = i;
    for (size_t k = 0; k < protos_[i].size(); ++k) {
      // A component of unknown type has no slot, so it must not take a place in the tree either.
      // This loop and MakePrototypes both walk order_ and skip the same entries, which keeps slots
      // and tree positions in step.
      if (!protos_[i][k].made) continue;
      tree.objects[n].components.emplace_back();
      ReadComponent(i, k, tree.objects[n].components.back());
      ++tree.componentCount;
    }
  }
  AppendInstances(tree);
  // Counted after the instances are appended, so an instance without a parent counts as a root
  // too.
  if (singleRoot && tree.rootCount() != 1)
    Error("/objects", "a template holds exactly one root object, found " + std::to_string(tree.rootCount()));
  return tree;
}

bool TreeReader::ReadRoot(const Json& doc) {
  if (!doc.is_object()) {
    Error("", "expected an object with \"objects\", got " + JsonKind(doc));
    return false;
  }
  CheckKeys(doc, "", {"objects"});
  auto it = doc.find("objects");
  if (it == doc.end() || !it->is_array()) {
    Error("/objects", "expected an array of objects, got " + (it == doc.end() ? std::string("nothing") : JsonKind(*it)));
    return false;
  }
  // Points into the caller's document; the later passes and the error labels read the entries
  // through it.
  objects_ = &*it;
  return true;
}

void TreeReader::ScanIds() {
  const size_t n = objects_->size();
  parentOf_.assign(n, -1);
  isInstance_.assign(n, false);
  instances_.clear();
  protos_.clear();
  protos_.resize(n);
  for (size_t i = 0; i < n; ++i) ScanObject(i);
  // Parents need a second pass, because an object may name a parent that stands later in the file.
  // A bad parent leaves -1, so the object is read on as a root.
  for (size_t i = 0; i < n; ++i) {
    const Json& o = (*objects_)[i];
    if (!o.is_object() || !o.contains("parent") || o["parent"].is_null()) continue;
    const Json& p = o["parent"];
    auto it = p.is_number_integer() ? ids_.find(p.get<int64_t>()) : ids_.end();
    if (!p.is_number_integer()) Error(ObjectPath(i) + "/parent", "expected a local id (an integer), got " + JsonKind(p));
    else if (it == ids_.end()) Error(ObjectPath(i) + "/parent", "local id " + p.dump() + " names nothing in this file");
    else if (!it->second.isObject) Error(ObjectPath(i) + "/parent", "local id " + p.dump() + " names a component, not an object");
    else if (it->second.instance >= 0)
      Error(ObjectPath(i) + "/parent", "local id " + p.dump() + " names a template instance, which cannot be a parent");
    else parentOf_[i] = static_cast<int>(it->second.object);
  }
}

void TreeReader::ScanObject(size_t i) {
  const Json& o = (*objects_)[i];
  const std::string path = ObjectPath(i);
  // The entry keeps its index and is still ordered, but has no components and cannot be a parent,
  // having no id.
  if (!o.is_object()) {
    Error(path, "expected an object, got " + JsonKind(o));
    return;
  }
  if (o.contains("template")) return ScanInstance(i, path);
  CheckKeys(o, path, {"id", "name", "layer", "active", "static", "parent", "position", "rotation", "scale", "components"});
  TakeId(o, path, {true, i, 0});
  auto cs = o.find("components");
  if (cs == o.end()) return;
  if (!cs->is_array()) {
    Error(path + "/components", "expected an array of components, got " + JsonKind(*cs));
    return;
  }
  // Sized by the JSON array, so k stays the index in the file even when some components turn out
  // to be unusable.
  protos_[i].resize(cs->size());
  for (size_t k = 0; k < cs->size(); ++k) ScanComponent(i, k, (*cs)[k]);
}

void TreeReader::ScanInstance(size_t i, const std::string& path) {
  const Json& o = (*objects_)[i];
  CheckKeys(o, path, {"id", "name", "template", "parent", "position", "rotation", "scale", "active", "overrides"});
  isInstance_[i] = true;
  instances_.emplace_back().entry = i;
  // The last value is the position in instances_; zero or more marks the id as an instance's,
  // while ordinary targets keep -1.
  TakeId(o, path, {true, i, 0, static_cast<long>(instances_.size() - 1)});
}

// Reads every instance's template and places its objects after the file's
// own; its components' slots follow the file's components (MakePrototypes).
void TreeReader::ReadInstances() {
  // With 5 own objects and two instances of 3 and 2 objects, the instances start at 5 and 8, and
  // sceneObjects_ ends at 10.
  sceneObjects_ = order_.size();
  for (TemplateInstance& inst : instances_) {
    const size_t at = inst.entry;
    if (const Json& t = (*objects_)[at]["template"]; t.is_string()) inst.templatePath = t.get<std::string>();
    // On failure the tree stays empty and adds no objects, so the reading goes on and can find
    // further errors.
    if (std::optional<ObjectTree> tree = ReadTemplateInstance(db_, (*objects_)[at], file_, ObjectPath(at), errors_))
      inst.tree = std::move(*tree);
    inst.objectBase = sceneObjects_;
    sceneObjects_ += inst.tree.objects.size();
    if (!inst.tree.objects.empty())
      for (const ComponentDesc& c : inst.tree.objects.front().components) inst.rootProtos.push_back(c.create());
  }
}

// The instance's root takes the entry's name, pose and active flag; its
// parent is the entry's parent, and the rest keep the template's tree.
void TreeReader::AppendInstances(ObjectTree& tree) {
  for (TemplateInstance& inst : instances_) {
    // Needs the final sceneObjects_, because the transform and component slots lie behind all the
    // objects of the scene.
    RemapInstanceSlots(inst.tree, inst.objectBase, inst.componentBase, sceneObjects_);
    const Json& o = (*objects_)[inst.entry];
    const std::string path = ObjectPath(inst.entry);
    for (size_t m = 0; m < inst.tree.objects.size(); ++m) {
      ObjectDesc d = std::move(inst.tree.objects[m]);
      if (m == 0) {
        const int parent = parentOf_[inst.entry];
        // parentOf_ holds a file index, which newIndex_ turns into a tree index.
        d.parent = parent < 0 ? -1 : static_cast<int>(newIndex_[static_cast<size_t>(parent)]);
        ReadKey(o, "name", path, d.name);
        d.id = IdOf(o);
        // Taken before the push below, so it is the index of the entry about to be added; the
        // other objects of the copy use the same one.
        d.instance = static_cast<long>(tree.instances.size());
        tree.instances.push_back({inst.entry, inst.templatePath});
        ReadKey(o, "active", path, d.active);
        ReadKey(o, "position", path, d.position);
        ReadKey(o, "rotation", path, d.rotation);
        ReadKey(o, "scale", path, d.scale);
      } else {
        // Parents within the copy count from its own root: with objectBase 5, parent 0 becomes 5
        // and parent 2 becomes 7.
        d.parent += static_cast<int>(inst.objectBase);
        d.instance = static_cast<long>(tree.instances.size() - 1);
      }
      tree.componentCount += d.components.size();
      tree.objects.push_back(std::move(d));
    }
  }
}

std::string TreeReader::ResolveInstanceRef(const TemplateInstance& inst, const RefType& type, int& slot) {
  if (inst.tree.objects.empty() && inst.rootProtos.empty()) return "";  // its template's errors are reported already
  if (WantsObject(type)) return slot = static_cast<int>(inst.objectBase), "";
  // Transforms follow all the objects: with 10 objects in the scene, the root at 5 has its
  // transform in slot 15.
  if (type.accepts(&transformProto_)) return slot = static_cast<int>(sceneObjects_ + inst.objectBase), "";
  // The root's components come first in the copy's block, so k is the offset from componentBase.
  // The first one that fits is taken.
  for (size_t k = 0; k < inst.rootProtos.size(); ++k)
    if (type.accepts(inst.rootProtos[k].get())) return slot = static_cast<int>(inst.componentBase + k), "";
  return "expected a reference to " + ClassName(type.name) + ", the template instance's root has none";
}

void TreeReader::ScanComponent(size_t i, size_t k, const Json& c) {
  const std::string path = ComponentPath(i, k);
  if (!c.is_object()) {
    Error(path, "expected an object, got " + JsonKind(c));
    return;
  }
  CheckKeys(c, path, {"type", "id", "enabled", "fields"});
  // Taken before the type is checked, so references to a component of unknown type do not also
  // complain about a missing id.
  TakeId(c, path, {false, i, k});
  auto type = c.find("type");
  if (type == c.end() || !type->is_string()) {
    Error(path + "/type", "expected a component type name (a string), got " +
                              (type == c.end() ? std::string("nothing") : JsonKind(*type)));
    return;
  }
  const ComponentRegistry::Entry* entry = db_.engine().components().Find(type->get<std::string>());
  if (!entry) {
    std::vector<std::string_view> known;
    for (const auto& registered : db_.engine().components().entries()) known.push_back(registered.first);
    const std::string& name = type->get_ref<const std::string&>();
    Error(path + "/type", "unknown component type '" + name + "'" + DidYouMean(name, known));
  }
  protos_[i][k].entry = entry;
}

void TreeReader::TakeId(const Json& holder, const std::string& path, Target target) {
  auto id = holder.find("id");
  if (id == holder.end()) return;
  if (!id->is_number_integer()) {
    Error(path + "/id", "expected a local id (an integer), got " + JsonKind(*id));
    return;
  }
  // emplace keeps the existing entry, so a repeated id goes on meaning its first holder.
  auto [it, fresh] = ids_.emplace(id->get<int64_t>(), target);
  if (fresh) return;
  const Target& first = it->second;
  const std::string firstPath = first.isObject ? ObjectPath(first.object) : ComponentPath(first.object, first.component);
  Error(path + "/id", "local id " + id->dump() + " is used twice in this file, first at " +
                          LabelPointer(*objects_, firstPath, true));
}

void TreeReader::OrderObjects() {
  std::vector<int> state(parentOf_.size(), 0);
  for (size_t i = 0; i < parentOf_.size(); ++i) Visit(i, state);
  // Instances keep 0 here, which is not their place; their position is objectBase. For parents {2,
  // -1, -1}, order_ is 2, 0, 1 and newIndex_ is 1, 2, 0.
  newIndex_.assign(parentOf_.size(), 0);
  for (size_t n = 0; n < order_.size(); ++n) newIndex_[order_[n]] = n;
}

// Depth-first, parents before children; a parent chain that loops is cut
// at the object where it closes.
bool TreeReader::Visit(size_t i, std::vector<int>& state) {
  // State 0 is unvisited, 1 is on the chain being followed and 2 is placed. Instances are left out
  // of order_, and since none can be a parent, no object waits for one.
  if (state[i] == 2 || isInstance_[i]) return true;
  // Reached again while its own chain is open. If 0 and 1 name each other, the visit from 0
  // returns here through 1, so 1 gets the error and becomes a root, and 0 is placed after it.
  if (state[i] == 1) return false;
  state[i] = 1;
  if (parentOf_[i] >= 0 && !Visit(static_cast<size_t>(parentOf_[i]), state)) {
    Error(ObjectPath(i) + "/parent", "the parent chain loops back to this object");
    parentOf_[i] = -1;
  }
  state[i] = 2;
  order_.push_back(i);
  return true;
}

void TreeReader::MakePrototypes() {
  // Skips one slot per object and one per transform: with 4 objects, 0 to 3 are objects, 4 to 7
  // transforms, and components start at 8. All prototypes exist before any field is read, so
  // references can be checked in both directions.
  int slot = static_cast<int>(2 * sceneObjects_);
  for (size_t i : order_)
    for (Proto& p : protos_[i]) {
      if (!p.entry) continue;
      p.made = p.entry->create();
      p.slot = slot++;
    }
  for (TemplateInstance& inst : instances_) {
    inst.componentBase = static_cast<size_t>(slot);
    // Adds up the whole copy, not just its root, so that the next instance's components start
    // after it.
    for (const ObjectDesc& d : inst.tree.objects) slot += static_cast<int>(d.components.size());
  }
}

template <class T>
void TreeReader::ReadKey(const Json& j, const char* key, const std::string& path, T& out) {
  auto it = j.find(key);
  // An absent key leaves the value as it was: the default for a plain object, the template's value
  // for an instance's root.
  if (it == j.end()) return;
  if (std::string err = ReadJson(*it, out); !err.empty()) Error(path + "/" + key, err);
}

void TreeReader::ReadObject(size_t i, ObjectDesc& out) {
  const Json& o = (*objects_)[i];
  out.name = "Object";
  // Visit placed the parent earlier, so this index is smaller than the object's own.
  out.parent = parentOf_[i] < 0 ? -1 : static_cast<int>(newIndex_[static_cast<size_t>(parentOf_[i])]);
  if (!o.is_object()) return;
  const std::string path = ObjectPath(i);
  ReadKey(o, "name", path, out.name);
  out.id = IdOf(o);
  ReadKey(o, "layer", path, out.layer);
  if (out.layer < 0 || out.layer > 31) Error(path + "/layer", "expected a layer from 0 to 31, got " + std::to_string(out.layer));
  ReadKey(o, "active", path, out.active);
  ReadKey(o, "static", path, out.isStatic);
  ReadKey(o, "position", path, out.position);
  ReadKey(o, "rotation", path, out.rotation);
  ReadKey(o, "scale", path, out.scale);
  CheckParts(path + "/position", out.position, kPositionRange);
  CheckParts(path + "/scale", out.scale, kScaleRange);
}

// A level lies well within a kilometre of its origin, and a zero or negative
// scale leaves colliders without a size (or turned inside out).
void TreeReader::CheckParts(const std::string& path, Vector3 v, FieldRange range) {
  // Stops at the first part out of range, so a vector gives at most one error.
  for (float part : {v.x, v.y, v.z})
    if (!range.Contains(part)) {
      char text[96];
      std::snprintf(text, sizeof text, "%g is outside the sound range %g to %g", static_cast<double>(part),
                    static_cast<double>(range.min), static_cast<double>(range.max));
      Error(path, text);
      return;
    }
}

// Expects a made prototype, which ReadTree checks before calling.
void TreeReader::ReadComponent(size_t i, size_t k, ComponentDesc& out) {
  const Json& c = (*objects_)[i]["components"][k];
  Proto& p = protos_[i][k];
  out.type = p.entry->name;
  out.create = p.entry->create;
  // FieldError has no path or type argument and takes both from here, so they must be set before
  // the fields are visited.
  currentPath_ = ComponentPath(i, k);
  currentType_ = out.type;
  ReadKey(c, "enabled", currentPath_, out.enabled);
  const Json* fields = nullptr;
  if (auto f = c.find("fields"); f != c.end()) {
    if (f->is_object()) fields = &*f;
    else Error(currentPath_ + "/fields", "expected an object of design values, got " + JsonKind(*f));
  }
  FieldReader reader(*this, fields, out.tape);
  // The prototype's own VisitFields drives the reading, even with no fields given. The reader
  // calls back into this object to resolve references, load assets and report errors.
  p.made->VisitFields(reader);
  reader.Finish(*p.made);
}

// Returns an empty text on success and the message otherwise. An object's id may stand for its
// transform or for the first of its components that fits the wanted type.
std::string TreeReader::ResolveRef(int64_t id, const RefType& type, int& slot) {
  auto it = ids_.find(id);
  if (it == ids_.end()) return "local id " + std::to_string(id) + " names nothing in this file";
  const Target& t = it->second;
  const std::string wanted = "expected a reference to " + ClassName(type.name) + ", local id " + std::to_string(id);
  if (t.instance >= 0) return ResolveInstanceRef(instances_[static_cast<size_t>(t.instance)], type, slot);
  if (t.isObject) {
    const size_t n = sceneObjects_, at = newIndex_[t.object];
    if (WantsObject(type)) return slot = static_cast<int>(at), "";
    if (type.accepts(&transformProto_)) return slot = static_cast<int>(n + at), "";
    for (const Proto& p : protos_[t.object])
      if (p.made && type.accepts(p.made.get())) return slot = p.slot, "";
    return wanted + " names an object that has none";
  }
  const Proto& p = protos_[t.object][t.component];
  // The slot is left untouched, which does no harm because the earlier error already withholds the
  // tree.
  if (!p.made) return "";  // its unknown type is reported already
  if (!type.accepts(p.made.get())) return wanted + " names a " + p.entry->name;
  slot = p.slot;
  return "";
}

// Unlike ResolveRef it checks no type: an object's id gives the object itself, and an instance's
// id gives its root object.
std::string TreeReader::ResolveTarget(int64_t id, int& slot) {
  auto it = ids_.find(id);
  if (it == ids_.end()) return "local id " + std::to_string(id) + " names nothing in this file";
  const Target& t = it->second;
  if (t.instance >= 0) slot = static_cast<int>(instances_[static_cast<size_t>(t.instance)].objectBase);
  else if (t.isObject) slot = static_cast<int>(newIndex_[t.object]);
  else slot = protos_[t.object][t.component].slot;
  return "";
}

std::string TreeReader::LoadAsset(const std::string& path, const AssetType& type, std::shared_ptr<Asset>& out) {
  std::shared_ptr<Asset> a = db_.Load(path, errors_);
  if (!a) return "cannot load asset '" + path + "'";
  // Checked before out is written, so an asset of the wrong kind never reaches the field.
  if (!type.accepts(a.get())) {
    std::string kind = db_.KindOf(path);
    return "expected a " + ClassName(type.name) + " asset, '" + path + "' is " + (kind.empty() ? "another kind" : "a " + kind);
  }
  out = std::move(a);
  return "";
}

// The path is that of the component; the field is named separately.
void TreeReader::FieldError(const std::string& field, std::string message) {
  Error(currentPath_, std::move(message), currentType_, field);
}

void TreeReader::CheckKeys(const Json& j, const std::string& path, std::initializer_list<std::string_view> allowed) {
  // Looks at one level only; nested objects are checked by their own calls. A misspelt key is an
  // error, so it cannot silently leave a default in place.
  for (const auto& [key, value] : j.items())
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
      Error(path + "/" + key, "unknown key \"" + key + "\"" + DidYouMean(key, allowed));
}

void TreeReader::Error(std::string path, std::string message, std::string component, std::string field) {
  errors_.push_back({file_, std::move(path), std::move(component), std::move(field), std::move(message)});
}

}  // namespace nox
