#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Callbacks.h"
#include "engine/core/Color.h"
#include "engine/core/KeyCode.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace nox {

class FieldVisitor;

enum FieldFlags : unsigned {
  kFieldNone = 0,
  kFieldRequired = 1,   // a missing or dangling value is a load error
  kFieldSceneName = 2,  // a text naming a scene, which the asset check finds in the build list
};

// The sound values of a number field, both ends included. Asset loading
// refuses a written value outside it, naming file, object and field.
struct FieldRange {
  float min;
  float max;
  bool Contains(float v) const { return v >= min && v <= max; }
};

// Lengths of collider shapes, in metres.
inline constexpr FieldRange kSizeRange{0.001f, 10000.0f};
// Masses of rigid bodies, in kilograms: heavier or lighter bodies make
// Bullet's solver diverge.
inline constexpr FieldRange kMassRange{0.001f, 100000.0f};

// What a reference field may point at: its class name for messages and a
// test that an object fits.
struct RefType {
  const char* name;
  bool (*accepts)(Object*);
  template <class T>
  static RefType Of();
};

// What an asset field may hold.
struct AssetType {
  const char* name;
  bool (*accepts)(const Asset*);
  template <class T>
  static AssetType Of();
};

// A list field seen without its element type.
class ListAccess {
 public:
  virtual ~ListAccess() = default;
  virtual size_t size() const = 0;
  virtual void resize(size_t n) = 0;
  // Visits element i as a field called `name` (e.g. "bones[3]").
  virtual void VisitElement(FieldVisitor& v, size_t i, std::string_view name) = 0;
};

// A nested plain struct with its own VisitFields(FieldVisitor&).
class StructAccess {
 public:
  virtual ~StructAccess() = default;
  virtual void VisitFields(FieldVisitor& v) = 0;
};

template <class T>
concept VisitableStruct = requires(T& t, FieldVisitor& v) { t.VisitFields(v); };

// Walks a component's design values. A component lists each field once, in
// VisitFields; loading, validation, copying and dumps are all visitors.
// Every hook has an empty default, so a visitor handles only what it needs.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void Field(std::string_view, bool&) {}
  virtual void Field(std::string_view, int&) {}
  virtual void Field(std::string_view, float&) {}
  virtual void Field(std::string_view, std::string&) {}
  virtual void Field(std::string_view, Vector2&) {}
  virtual void Field(std::string_view, Vector3&) {}
  virtual void Field(std::string_view, Quaternion&) {}
  virtual void Field(std::string_view, Color&) {}
  // A key, written in asset files by name ("Q", "Space", "F10") or by code.
  // A visitor that does not override this sees the key as its integer code.
  virtual void Field(std::string_view name, KeyCode& key) {
    int code = static_cast<int>(key);
    Field(name, code);
    key = static_cast<KeyCode>(code);
  }
  // A scene object or component of the same scene or template.
  virtual void Reference(std::string_view, RefBase&, const RefType&, unsigned /*flags*/) {}
  // A shared asset by path (templates, materials, clips, controllers, meshes).
  virtual void AssetField(std::string_view, AssetRefBase&, const AssetType&, unsigned /*flags*/) {}
  // An event list whose calls are set in the assets.
  virtual void Event(std::string_view, EventList&) {}
  virtual void List(std::string_view, ListAccess&) {}
  // Called right after a text field marked kFieldSceneName was visited.
  virtual void SceneName(std::string_view, const std::string&) {}
  // Called right after a ranged field was visited, with its values.
  virtual void CheckRange(std::string_view, const float* /*values*/, size_t /*count*/, FieldRange) {}
  virtual void Struct(std::string_view, StructAccess&) {}

  template <class T>
  void Field(std::string_view name, Ref<T>& ref, unsigned flags = kFieldNone) {
    Reference(name, ref, RefType::Of<T>(), flags);
  }
  template <class T>
  void Field(std::string_view name, AssetRef<T>& ref, unsigned flags = kFieldNone) {
    AssetField(name, ref, AssetType::Of<T>(), flags);
  }
  void Field(std::string_view name, EventList& e) { Event(name, e); }
  // A text with flags (kFieldSceneName).
  void Field(std::string_view name, std::string& s, unsigned flags) {
    Field(name, s);
    if (flags & kFieldSceneName) SceneName(name, s);
  }
  // A number, or each part of a vector, with its sound range.
  void Field(std::string_view name, float& v, FieldRange range) {
    Field(name, v);
    CheckRange(name, &v, 1, range);
  }
  void Field(std::string_view name, Vector3& v, FieldRange range) {
    Field(name, v);
    const float parts[3] = {v.x, v.y, v.z};
    CheckRange(name, parts, 3, range);
  }
  // Enumerations are stored as their integer value.
  template <class E>
    requires std::is_enum_v<E>
  void Field(std::string_view name, E& e) {
    int v = static_cast<int>(e);
    Field(name, v);
    e = static_cast<E>(v);
  }
  template <class T>
  void Field(std::string_view name, std::vector<T>& list);
  template <VisitableStruct S>
  void Field(std::string_view name, S& s);
};

template <class T>
RefType RefType::Of() {
  return {typeid(T).name(), [](Object* o) { return dynamic_cast<T*>(o) != nullptr; }};
}

template <class T>
AssetType AssetType::Of() {
  return {typeid(T).name(), [](const Asset* a) { return dynamic_cast<const T*>(a) != nullptr; }};
}

template <class T>
class VectorAccess final : public ListAccess {
 public:
  explicit VectorAccess(std::vector<T>& v) : v_(v) {}
  size_t size() const override { return v_.size(); }
  void resize(size_t n) override { v_.resize(n); }
  void VisitElement(FieldVisitor& visitor, size_t i, std::string_view name) override { visitor.Field(name, v_[i]); }

 private:
  std::vector<T>& v_;
};

template <class S>
class StructRef final : public StructAccess {
 public:
  explicit StructRef(S& s) : s_(s) {}
  void VisitFields(FieldVisitor& v) override { s_.VisitFields(v); }

 private:
  S& s_;
};

template <class T>
void FieldVisitor::Field(std::string_view name, std::vector<T>& list) {
  VectorAccess<T> access(list);
  List(name, access);
}

template <VisitableStruct S>
void FieldVisitor::Field(std::string_view name, S& s) {
  StructRef<S> access(s);
  Struct(name, access);
}

}  // namespace nox
