#include "engine/assets/EventCallCheck.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/assets/BuildList.h"
#include "engine/assets/ErrorPlace.h"
#include "engine/assets/ObjectTree.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"

namespace nox {
namespace {

// Walks a component's fields along its tape, in step with the reader that
// wrote it, and collects the event lists with their field names.
class EventFinder final : public FieldVisitor {
 public:
  struct Found {
    std::string field;
    const EventValue* value;
  };
  explicit EventFinder(const FieldTape& tape) : tape_(tape) {}

  void Field(std::string_view, bool&) override { ++next_; }
  void Field(std::string_view, int&) override { ++next_; }
  void Field(std::string_view, float&) override { ++next_; }
  void Field(std::string_view, std::string&) override { ++next_; }
  void Field(std::string_view, Vector2&) override { ++next_; }
  void Field(std::string_view, Vector3&) override { ++next_; }
  void Field(std::string_view, Quaternion&) override { ++next_; }
  void Field(std::string_view, Color&) override { ++next_; }
  void Reference(std::string_view, RefBase&, const RefType&, unsigned) override { ++next_; }
  void AssetField(std::string_view, AssetRefBase&, const AssetType&, unsigned) override { ++next_; }
  void Event(std::string_view name, EventList&) override {
    if (next_ < tape_.size())
      if (const auto* e = std::get_if<EventValue>(&tape_[next_]); e && e->written)
        found.push_back({prefix_ + std::string(name), e});
    ++next_;
  }
  void List(std::string_view name, ListAccess& list) override {
    const auto* size = next_ < tape_.size() ? std::get_if<ListSize>(&tape_[next_]) : nullptr;
    ++next_;
    if (!size) return;
    list.resize(size->size);
    for (size_t i = 0; i < size->size; ++i)
      list.VisitElement(*this, i, std::string(name) + "[" + std::to_string(i) + "]");
  }
  void SceneName(std::string_view name, const std::string&) override {
    if (next_ > 0)
      if (const auto* s = std::get_if<std::string>(&tape_[next_ - 1])) scenes.push_back({prefix_ + std::string(name), *s});
  }
  void Struct(std::string_view name, StructAccess& s) override {
    std::string outer = std::exchange(prefix_, prefix_ + std::string(name) + ".");
    s.VisitFields(*this);
    prefix_ = std::move(outer);
  }

  std::vector<Found> found;
  std::vector<std::pair<std::string, std::string>> scenes;  // field, scene name

 private:
  const FieldTape& tape_;
  size_t next_ = 0;
  std::string prefix_;
};

// Asks classes whether they answer a method, once per class and method.
class Prober {
 public:
  bool Answers(const ComponentDesc& c, const std::string& method) {
    auto key = std::make_pair(c.type, method);
    if (auto it = known_.find(key); it != known_.end()) return it->second;
    bool answers = true;
    try {
      SceneObject& probe = sandbox_.CreateObject("probe");
      probe.SetActive(false);
      answers = probe.AddComponent(c.create()).Call(method, CallArg{});
      sandbox_.DestroyImmediate(probe);
    } catch (...) {
      answers = true;  // the name was known: the operation itself failed here
    }
    known_.emplace(std::move(key), answers);
    return answers;
  }

 private:
  Engine sandbox_;
  std::map<std::pair<std::string, std::string>, bool> known_;
};

// "'Window' (id 1)": an event target as the messages name it.
std::string Named(const ObjectDesc& o) {
  return "'" + o.name + "'" + (o.id ? " (id " + std::to_string(*o.id) + ")" : "");
}

std::string Labelled(std::string pointer, const std::string& label) {
  return label.empty() ? pointer : pointer + " (" + label + ")";
}

// As the reader labels places: an object left unnamed in the file is
// called "Object" at run time but is named by its id alone.
std::string PlaceLabel(const ObjectDesc& o) { return ObjectLabel(o.name == "Object" ? std::string() : o.name, o.id); }

// An error about component `k` of `object`. The objects of a template copy
// are reported at the entry that placed the copy, naming the template and
// the place inside it, as errors found while reading the copy are.
AssetError ErrorAt(const ObjectTree& tree, size_t o, size_t k, const std::string& file, const std::string& field,
                   std::string message) {
  const ObjectDesc& object = tree.objects[o];
  const ComponentDesc& c = object.components[k];
  const std::string components = "/components/" + std::to_string(k);
  const std::string inFile = "/objects/" + std::to_string(object.fileIndex);
  if (object.instance < 0 || static_cast<size_t>(object.instance) >= tree.instances.size())
    return {file, inFile + components, c.type, field, std::move(message),
            Labelled(inFile, PlaceLabel(object)) + components};
  const InstanceOrigin& origin = tree.instances[static_cast<size_t>(object.instance)];
  size_t root = o;
  while (root > 0 && tree.objects[root - 1].instance == object.instance) --root;
  // The copy's root carries the entry's name and id, which the template does not have.
  const std::string inner = root == o ? inFile : Labelled(inFile, PlaceLabel(object));
  const std::string entry = "/objects/" + std::to_string(origin.entry);
  std::string inTemplate = "in " + origin.templatePath + " at " + inner + components + " (" + c.type + ")." + field;
  return {file, entry + "/template", "", "", inTemplate + ": " + std::move(message),
          Labelled(entry, PlaceLabel(tree.objects[root])) + "/template"};
}

}  // namespace

void CheckEventCalls(const ObjectTree& tree, const std::string& file, const BuildList* build, AssetErrors& errors) {
  const size_t n = tree.objects.size();
  std::vector<std::pair<size_t, size_t>> componentAt;  // slot - 2n -> (object, component)
  for (size_t o = 0; o < n; ++o)
    for (size_t k = 0; k < tree.objects[o].components.size(); ++k) componentAt.emplace_back(o, k);
  Prober prober;
  for (size_t o = 0; o < n; ++o) {
    const ObjectDesc& object = tree.objects[o];
    for (size_t k = 0; k < object.components.size(); ++k) {
      const ComponentDesc& c = object.components[k];
      std::unique_ptr<Component> fresh = c.create();
      EventFinder finder(c.tape);
      fresh->VisitFields(finder);
      if (build)
        for (const auto& [field, scene] : finder.scenes)
          if (!scene.empty() && build->IndexOf(scene) < 0)
            errors.push_back(ErrorAt(tree, o, k, file, field, "scene '" + scene + "' is not in the build list"));
      for (const EventFinder::Found& f : finder.found)
        for (const EventCall& call : f.value->calls) {
          if (call.targetSlot < 0) continue;
          const auto slot = static_cast<size_t>(call.targetSlot);
          std::string where;
          bool answered = false;
          if (slot < n) {
            const ObjectDesc& target = tree.objects[slot];
            answered = call.method == "SetActive";
            for (const ComponentDesc& tc : target.components) answered = answered || prober.Answers(tc, call.method);
            where = "no component of " + Named(target) + " answers it";
          } else if (slot >= 2 * n && slot - 2 * n < componentAt.size()) {
            auto [to, tk] = componentAt[slot - 2 * n];
            const ComponentDesc& tc = tree.objects[to].components[tk];
            answered = prober.Answers(tc, call.method);
            where = tc.type + " on " + Named(tree.objects[to]) + " does not answer it";
          } else {
            continue;  // a transform: its operations are not called by name
          }
          if (answered) continue;
          errors.push_back(ErrorAt(tree, o, k, file, f.field, "event call '" + call.method + "': " + where));
        }
    }
  }
}

}  // namespace nox
