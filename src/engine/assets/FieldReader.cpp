/*
 * Reads JSON into a component's fields and records the results on a tape, driven by the
 * component's VisitFields. A value hook gets its JSON from Lookup, reports a bad value through the
 * host and still pushes its entry, so the tape keeps in step with the field order. Nesting lives
 * in frames_: a struct pushes its object, a list pushes one element at a time. Finish belongs
 * after the visit, because it reports the keys that Lookup has not marked as seen.
 */
#include "engine/assets/FieldReader.h"

#include <cstdio>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/assets/NearestName.h"
#include "engine/core/Component.h"

namespace nox {
namespace {

// The names of one level of fields (a struct's inside is a level of its own).
class FieldNames final : public FieldVisitor {
 public:
  void Field(std::string_view n, bool&) override { Add(n); }
  void Field(std::string_view n, int&) override { Add(n); }
  void Field(std::string_view n, float&) override { Add(n); }
  void Field(std::string_view n, std::string&) override { Add(n); }
  void Field(std::string_view n, Vector2&) override { Add(n); }
  void Field(std::string_view n, Vector3&) override { Add(n); }
  void Field(std::string_view n, Quaternion&) override { Add(n); }
  void Field(std::string_view n, Color&) override { Add(n); }
  void Field(std::string_view n, KeyCode&) override { Add(n); }
  void Reference(std::string_view n, RefBase&, const RefType&, unsigned) override { Add(n); }
  void AssetField(std::string_view n, AssetRefBase&, const AssetType&, unsigned) override { Add(n); }
  void Event(std::string_view n, EventList&) override { Add(n); }
  void List(std::string_view n, ListAccess&) override { Add(n); }
  void Struct(std::string_view n, StructAccess&) override { Add(n); }

  // The views point into names_, so they hold only while this object lives and no further name is
  // added.
  std::vector<std::string_view> views() const { return {names_.begin(), names_.end()}; }

 private:
  void Add(std::string_view n) { names_.emplace_back(n); }
  // Owned copies, since the text behind a hook's string_view need not outlive the call.
  std::vector<std::string> names_;
};

}  // namespace

FieldReader::FieldReader(FieldReaderHost& host, const Json* fields, FieldTape& tape) : host_(host), tape_(tape) {
  // The bottom frame stands for the whole fields object. With null `fields` each lookup finds
  // nothing, and the tape records the constructor's defaults.
  frames_.push_back({fields, nullptr, "", {}});
}

const Json* FieldReader::Lookup(std::string_view name) {
  Frame& f = frames_.back();
  // A list element is handed out whatever name is asked for, and only once: the exchange clears
  // it, so a second lookup in the same frame gets null.
  if (f.element) return std::exchange(f.element, nullptr);
  if (!f.object) return nullptr;
  auto it = f.object->find(name);
  if (it == f.object->end()) return nullptr;
  // Marked before the value is checked, so a key with a bad value is not reported as unknown as
  // well.
  f.seen.emplace_back(name);
  return &*it;
}

std::string FieldReader::Path(std::string_view name) const { return frames_.back().prefix + std::string(name); }

void FieldReader::Error(std::string_view name, std::string message) { host_.FieldError(Path(name), std::move(message)); }

void FieldReader::Reference(std::string_view name, RefBase&, const RefType& type, unsigned flags) {
  int slot = -1;
  const Json* j = Lookup(name);
  if (j && !j->is_null()) {
    if (!j->is_number_integer()) {
      Error(name, "expected a local id (an integer) or null, got " + JsonKind(*j));
    } else if (std::string err = host_.ResolveRef(j->get<int64_t>(), type, slot); !err.empty()) {
      Error(name, std::move(err));
      // Drops whatever a failed ResolveRef left in the slot, so the tape holds -1 for a reference
      // that did not resolve.
      slot = -1;
    }
  } else if (flags & kFieldRequired) {
    Error(name, "required reference is missing");
  }
  tape_.push_back(LocalRef{slot});
}

// Kept on the tape as its code, so appliers need no key hook of their own.
void FieldReader::Field(std::string_view name, KeyCode& v) {
  if (const Json* j = Lookup(name)) {
    std::string err = ReadJson(*j, v);
    if (!err.empty()) Error(name, std::move(err));
  }
  tape_.push_back(static_cast<int>(v));
}

void FieldReader::CheckRange(std::string_view name, const float* values, size_t count, FieldRange range) {
  auto text = [](float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return std::string(buf);
  };
  for (size_t i = 0; i < count; ++i)
    if (!range.Contains(values[i])) {
      Error(name, text(values[i]) + " is outside the sound range " + text(range.min) + " to " + text(range.max));
      // One error per field is enough: for a range of 0 to 1 and the values 0.5, 2 and 3, only 2
      // is reported.
      return;
    }
}

void FieldReader::AssetField(std::string_view name, AssetRefBase& ref, const AssetType& type, unsigned flags) {
  const Json* j = Lookup(name);
  if (j && !j->is_null()) {
    std::shared_ptr<Asset> asset;
    if (!j->is_string()) Error(name, "expected an asset path (a string) or null, got " + JsonKind(*j));
    else if (std::string err = host_.LoadAsset(j->get<std::string>(), type, asset); !err.empty()) Error(name, err);
    else ref.Reset(std::move(asset));
  } else if (j) {
    // A written null clears an asset the constructor had set, while a missing key keeps it.
    ref.Reset();
  }
  // A path that failed to load has its own error already, so a string is not reported as missing
  // too. A default asset satisfies the requirement when the key is absent.
  if ((flags & kFieldRequired) && !ref.isSet() && !(j && j->is_string())) Error(name, "required asset is missing");
  tape_.push_back(ref.shared());
}

// The parts of a call are checked independently, so one entry can yield several errors. The call
// is returned even then, with its defaults in the parts that were not read.
EventCall FieldReader::ReadCall(const Json& j, std::string_view name) {
  EventCall call;
  if (!j.is_object()) {
    Error(name, "expected an event call {\"target\", \"method\", \"arg\"}, got " + JsonKind(j));
    return call;
  }
  for (const auto& [key, value] : j.items())
    if (key != "target" && key != "method" && key != "arg")
      Error(name, "unknown key '" + key + "' in an event call" + DidYouMean(key, {"target", "method", "arg"}));
  auto target = j.find("target");
  if (target == j.end() || !target->is_number_integer()) Error(name, "an event call needs a target local id (an integer)");
  else if (std::string err = host_.ResolveTarget(target->get<int64_t>(), call.targetSlot); !err.empty()) Error(name, err);
  auto method = j.find("method");
  if (method == j.end() || !method->is_string() || method->get<std::string>().empty())
    Error(name, "an event call needs a method name (a string)");
  else call.method = method->get<std::string>();
  auto arg = j.find("arg");
  if (arg == j.end() || arg->is_null()) return call;
  if (arg->is_string()) call.arg = arg->get<std::string>();
  else if (arg->is_boolean()) call.arg = arg->get<bool>() ? 1 : 0;
  else if (arg->is_number_integer()) call.arg = arg->get<int>();
  else if (arg->is_number()) call.arg = arg->get<float>();
  else if (arg->is_object() && arg->size() == 1 && arg->contains("ref") && (*arg)["ref"].is_number_integer()) {
    LocalRef r;
    if (std::string err = host_.ResolveTarget((*arg)["ref"].get<int64_t>(), r.slot); !err.empty()) Error(name, err);
    call.arg = r;
  } else if (arg->is_array()) {
    // Read into a local first, so a malformed point leaves the call without an argument.
    Vector3 point;
    if (std::string err = ReadJson(*arg, point); !err.empty()) Error(name, "event argument: " + err);
    else call.arg = point;
  } else {
    Error(name, "expected an event argument (a string, a number, a boolean, {\"ref\": id} or 3 numbers), got " +
                    JsonKind(*arg));
  }
  return call;
}

void FieldReader::Event(std::string_view name, EventList&) {
  EventValue value;
  if (const Json* j = Lookup(name); j && !j->is_null()) {
    if (!j->is_array()) {
      Error(name, "expected an array of event calls, got " + JsonKind(*j));
    } else {
      // Stays false for a missing, null or wrongly typed list. An empty array sets it with no
      // calls, which keeps "written as empty" apart from "left to the constructor".
      value.written = true;
      for (const Json& e : *j) value.calls.push_back(ReadCall(e, name));
    }
  }
  tape_.push_back(std::move(value));
}

void FieldReader::List(std::string_view name, ListAccess& list) {
  const Json* j = Lookup(name);
  if (j && !j->is_array()) {
    Error(name, "expected an array, got " + JsonKind(*j));
    j = nullptr;
  }
  // Without a usable array the list keeps the constructor's size, and its elements are visited
  // with no JSON to record their defaults.
  if (j) list.resize(j->size());
  const size_t n = list.size();
  // The count goes ahead of the elements, so whoever walks the tape knows how many follow. For
  // ints, [4, 5] gives a size of 2, then 4, then 5.
  tape_.push_back(ListSize{n});
  std::string element;
  for (size_t i = 0; i < n; ++i) {
    element.assign(name).append("[").append(std::to_string(i)).append("]");
    Frame& top = frames_.back();
    // The prefix is passed on unchanged because the element name already carries the list's:
    // "items[1]" under "settings." is reported as "settings.items[1]". `top` must not be used
    // after this push, which may move the frames.
    frames_.push_back({nullptr, j ? &(*j)[i] : nullptr, top.prefix, {}});
    list.VisitElement(*this, i, element);
    frames_.pop_back();
  }
}

void FieldReader::Struct(std::string_view name, StructAccess& s) {
  const Json* j = Lookup(name);
  if (j && !j->is_object()) {
    Error(name, "expected an object, got " + JsonKind(*j));
    // The fields are still visited after a wrong type, so the struct's entries are on the tape
    // with their defaults.
    j = nullptr;
  }
  frames_.push_back({j, nullptr, Path(name) + ".", {}});
  s.VisitFields(*this);
  // Must run before the pop, because the keys seen in this struct are kept in its frame.
  ReportUnknown(frames_.back(), s);
  frames_.pop_back();
}

// The known names are gathered only once a key is found unknown, by
// visiting the fields again, so reading a sound file costs nothing more.
template <class Visitable>
void FieldReader::ReportUnknown(const Frame& f, Visitable& fields) {
  if (!f.object) return;
  std::vector<std::string_view> known;
  FieldNames names;
  for (const auto& [key, value] : f.object->items()) {
    if (std::find(f.seen.begin(), f.seen.end(), key) != f.seen.end()) continue;
    if (known.empty()) {
      fields.VisitFields(names);
      // The views depend on `names`, which is declared outside the loop so that later unknown keys
      // can reuse them.
      known = names.views();
    }
    host_.FieldError(f.prefix + key, "unknown field \"" + key + "\"" + DidYouMean(key, known));
  }
}

// Covers the outermost keys only; each struct has reported its own by the time its frame was
// popped.
void FieldReader::Finish(Component& visited) { ReportUnknown(frames_.front(), visited); }

}  // namespace nox
