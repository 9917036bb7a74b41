#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/JsonValues.h"
#include "engine/core/FieldVisitor.h"

namespace nox {

// Writes a component's design values as the "fields" object of the file
// format. References become local ids through `idOf` (null for targets
// outside what is written); event lists are left out, since their calls
// cannot be read back from the callbacks.
class FieldWriter final : public FieldVisitor {
 public:
  FieldWriter(Json& out, std::function<Json(Object*)> idOf);

  void Field(std::string_view n, bool& v) override;
  void Field(std::string_view n, int& v) override;
  void Field(std::string_view n, float& v) override;
  void Field(std::string_view n, std::string& v) override;
  void Field(std::string_view n, Vector2& v) override;
  void Field(std::string_view n, Vector3& v) override;
  void Field(std::string_view n, Quaternion& v) override;
  void Field(std::string_view n, Color& v) override;
  void Field(std::string_view n, KeyCode& v) override;
  void Reference(std::string_view name, RefBase& ref, const RefType& type, unsigned flags) override;
  void AssetField(std::string_view name, AssetRefBase& ref, const AssetType& type, unsigned flags) override;
  void List(std::string_view name, ListAccess& list) override;
  void Struct(std::string_view name, StructAccess& s) override;

 private:
  void Put(std::string_view name, Json value);

  std::vector<Json*> targets_;  // the object written to, or the array of the list being written
  std::function<Json(Object*)> idOf_;
};

}  // namespace nox
