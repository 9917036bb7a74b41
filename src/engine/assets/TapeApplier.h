#pragma once
#include <cstddef>
#include <span>

#include "engine/assets/FieldValue.h"
#include "engine/core/FieldVisitor.h"

namespace nox {

class Object;

// Replays a component's field tape onto a fresh component of the same class,
// resolving local references through the slots of the copy being made. A
// tape that does not fit the class's fields raises std::logic_error.
class TapeApplier final : public FieldVisitor {
 public:
  TapeApplier(const FieldTape& tape, std::span<Object* const> slots) : tape_(tape), slots_(slots) {}

  void Field(std::string_view, bool& v) override { v = Take<bool>(); }
  void Field(std::string_view, int& v) override { v = Take<int>(); }
  void Field(std::string_view, float& v) override { v = Take<float>(); }
  void Field(std::string_view, std::string& v) override { v = Take<std::string>(); }
  void Field(std::string_view, Vector2& v) override { v = Take<Vector2>(); }
  void Field(std::string_view, Vector3& v) override { v = Take<Vector3>(); }
  void Field(std::string_view, Quaternion& v) override { v = Take<Quaternion>(); }
  void Field(std::string_view, Color& v) override { v = Take<Color>(); }
  void Reference(std::string_view, RefBase& ref, const RefType&, unsigned) override;
  void AssetField(std::string_view, AssetRefBase& ref, const AssetType&, unsigned) override;
  void Event(std::string_view, EventList& list) override;
  void List(std::string_view name, ListAccess& list) override;
  void Struct(std::string_view, StructAccess& s) override { s.VisitFields(*this); }

  // Checks that the whole tape was used.
  void Finish(const std::string& type) const;

 private:
  template <class T>
  const T& Take() {
    if (next_ >= tape_.size() || !std::holds_alternative<T>(tape_[next_])) Mismatch();
    return std::get<T>(tape_[next_++]);
  }
  [[noreturn]] void Mismatch() const;
  Object* Resolve(int slot) const;

  const FieldTape& tape_;
  std::span<Object* const> slots_;
  size_t next_ = 0;
};

}  // namespace nox
