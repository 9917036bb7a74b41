#pragma once
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace nox {

enum FieldFlags : unsigned {
  kFieldNone = 0,
  kFieldRequired = 1,  // a missing or dangling value is a load error
};

// What a reference field may point at: its class name for messages and a
// test that an object fits.
struct RefType {
  const char* name;
  bool (*accepts)(Object*);

  template <class T>
  static RefType Of();
};

// Walks a component's design values. A component lists each field once, in
// VisitFields; loading, validation, copying and dumps are all visitors.
// Every hook has an empty default so a visitor handles only what it needs.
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
  // A scene object or component of the same scene or template.
  virtual void Reference(std::string_view, RefBase&, const RefType&, unsigned /*flags*/) {}

  template <class T>
  void Field(std::string_view name, Ref<T>& ref, unsigned flags = kFieldNone) {
    Reference(name, ref, RefType::Of<T>(), flags);
  }
};

template <class T>
RefType RefType::Of() {
  return {typeid(T).name(), [](Object* o) { return dynamic_cast<T*>(o) != nullptr; }};
}

}  // namespace nox
