/*
 * Writes a Markdown page with one table per registered component. Each component is created afresh
 * and visited twice: Describer collects the field names and types, and FieldWriter writes the
 * values the new instance holds as JSON. The two are joined by dotted field name, DefaultOf
 * walking the JSON along the name. Because the text comes from the same VisitFields that both
 * visitors use, a field missing there is missing from the page.
 */
#include "engine/assets/ComponentReference.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "engine/assets/ClassName.h"
#include "engine/assets/FieldWriter.h"
#include "engine/assets/JsonFormat.h"
#include "engine/assets/JsonValues.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"

namespace nox {
namespace {

// One table row; `name` is the full dotted name, which DefaultOf later uses as a path.
struct FieldInfo {
  std::string name, type;
  bool required = false;
};

// Notes each field's name and type, nested structs as "outer.inner".
class Describer final : public FieldVisitor {
 public:
  // `out` is held by reference, so it must outlive the visitor. Inner describers rely on this to
  // add to the same list.
  explicit Describer(std::vector<FieldInfo>& out, std::string prefix = {}) : out_(out), prefix_(std::move(prefix)) {}

  void Field(std::string_view n, bool&) override { Add(n, "bool"); }
  void Field(std::string_view n, int&) override { Add(n, "int"); }
  void Field(std::string_view n, float&) override { Add(n, "float"); }
  void Field(std::string_view n, std::string&) override { Add(n, "string"); }
  void Field(std::string_view n, Vector2&) override { Add(n, "Vector2"); }
  void Field(std::string_view n, Vector3&) override { Add(n, "Vector3"); }
  void Field(std::string_view n, Quaternion&) override { Add(n, "Quaternion (x, y, z, w)"); }
  void Field(std::string_view n, Color&) override { Add(n, "Color (r, g, b, a)"); }
  void Reference(std::string_view n, RefBase&, const RefType& type, unsigned flags) override {
    Add(n, "reference to " + ClassName(type.name), flags & kFieldRequired);
  }
  void AssetField(std::string_view n, AssetRefBase&, const AssetType& type, unsigned flags) override {
    Add(n, "asset path (" + ClassName(type.name) + ")", flags & kFieldRequired);
  }
  void Event(std::string_view n, EventList&) override { Add(n, "event list"); }
  void List(std::string_view n, ListAccess& list) override {
    // The element type, read from one element added for the purpose (the
    // component is a scratch copy).
    const size_t before = list.size();
    // A new component's list may be empty, so an element is added to have something to visit. The
    // list is cut back right after, which keeps the extra element out of the defaults written
    // later.
    list.resize(before + 1);
    std::vector<FieldInfo> element;
    Describer inner(element);
    list.VisitElement(inner, before, "element");
    list.resize(before);
    // The inner describer has no prefix, so a plain value arrives as exactly "element", while the
    // fields of a struct arrive as "element.x".
    if (element.size() == 1 && element.front().name == "element") {
      Add(n, "list of " + element.front().type);
      return;
    }
    Add(n, "list of structs");
    // Only the part up to the first dot is replaced: in a list `bones`, "element.name" becomes
    // "bones[].name" and "element.a.b" becomes "bones[].a.b".
    for (const FieldInfo& f : element)
      out_.push_back({prefix_ + std::string(n) + "[]." + f.name.substr(f.name.find('.') + 1), f.type, f.required});
  }
  void Struct(std::string_view n, StructAccess& s) override {
    // The inner describer shares `out_`, so nested fields land in visiting order between their
    // neighbours.
    Describer inner(out_, prefix_ + std::string(n) + ".");
    s.VisitFields(inner);
  }

 private:
  void Add(std::string_view n, std::string type, bool required = false) {
    out_.push_back({prefix_ + std::string(n), std::move(type), required});
  }
  std::vector<FieldInfo>& out_;
  std::string prefix_;
};

// Arrays are formatted element by element so that floats inside them, as in vectors, also go
// through FloatText.
std::string Format(const Json& j) {
  if (j.is_null()) return "none";
  if (j.is_number_float()) return FloatText(j.get<double>());
  if (j.is_array()) {
    std::string out = "[";
    for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + Format(j[i]);
    return out + "]";
  }
  return j.dump();
}

// The default of a dotted field name in the written fields.
std::string DefaultOf(const Json& fields, const std::string& name) {
  // For "outer.inner" the first pass steps into "outer" and the second into "inner", where no
  // further dot ends the loop.
  const Json* at = &fields;
  size_t start = 0;
  while (true) {
    size_t dot = name.find('.', start);
    std::string key = name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // Rows for list elements end here: a key such as "bones[]" does not occur in the written JSON,
    // and the empty result leaves the default cell blank.
    if (!at->is_object() || !at->contains(key)) return "";
    at = &(*at)[key];
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return Format(*at);
}

// A bare '|' would end the table cell. Each step moves 2 on, past the backslash and the '|' behind
// it; a smaller step would find the same '|' again and never finish.
std::string Escape(std::string s) {
  for (size_t p = 0; (p = s.find('|', p)) != std::string::npos; p += 2) s.replace(p, 1, "\\|");
  return s;
}

}  // namespace

std::string ComponentReference(const ComponentRegistry& registry) {
  std::string out =
      "# Components\n\n"
      "Every component a scene or template file may name, with its design values:\n"
      "the field names a file sets under \"fields\", their types and the defaults a\n"
      "new component starts with. Enumerations are stored as their integer value.\n"
      "Required references must name an object or component of the same file.\n\n"
      "This file is generated from the components themselves; after adding or\n"
      "changing a component, regenerate it with\n\n"
      "    ./build/dev/app/nox list-components > docs/components.md\n";
  for (const auto& [name, entry] : registry.entries()) {
    // A scratch instance, needed because Describer resizes its lists while visiting; it is dropped
    // after its section.
    std::unique_ptr<Component> c = entry.create();
    std::vector<FieldInfo> fields;
    Describer describe(fields);
    c->VisitFields(describe);
    Json written = Json::object();
    // The callback answers null for any Object, and Format shows a null as "none".
    FieldWriter writer(written, [](Object*) { return Json(nullptr); });
    c->VisitFields(writer);
    out += "\n## " + name + "\n\n";
    if (fields.empty()) {
      out += "No design values.\n";
      continue;
    }
    out += "| field | type | default |\n|---|---|---|\n";
    for (const FieldInfo& f : fields) {
      // Event lists are shown as "empty" without looking at the written JSON; other fields are
      // looked up by name.
      std::string value = f.type == "event list" ? "empty" : DefaultOf(written, f.name);
      out += "| `" + f.name + "` | " + Escape(f.type) + (f.required ? ", required" : "") + " | " +
             (value.empty() ? "" : "`" + Escape(value) + "`") + " |\n";
    }
  }
  return out;
}

}  // namespace nox
