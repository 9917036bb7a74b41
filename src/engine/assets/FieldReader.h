#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/FieldValue.h"
#include "engine/assets/JsonValues.h"
#include "engine/core/FieldVisitor.h"

namespace nox {

class Component;

// What the field reader needs from the file it reads: local ids, shared
// assets, and a place for errors (which knows the file, JSON path and
// component; the reader supplies the field).
class FieldReaderHost {
 public:
  virtual ~FieldReaderHost() = default;
  // Slot of the object or component a reference field of `type` names by `id`.
  virtual std::string ResolveRef(int64_t id, const RefType& type, int& slot) = 0;
  // Slot of the object or component an event call names by `id`.
  virtual std::string ResolveTarget(int64_t id, int& slot) = 0;
  virtual std::string LoadAsset(const std::string& path, const AssetType& type, std::shared_ptr<Asset>& out) = 0;
  virtual void FieldError(const std::string& field, std::string message) = 0;
};

// Reads one component's "fields" object onto a default-made component of its
// class and records the resulting values as a tape. Values not written keep
// the constructor's defaults; keys that name no field are errors.
class FieldReader final : public FieldVisitor {
 public:
  FieldReader(FieldReaderHost& host, const Json* fields, FieldTape& tape);

  void Field(std::string_view n, bool& v) override { Plain(n, v); }
  void Field(std::string_view n, int& v) override { Plain(n, v); }
  void Field(std::string_view n, float& v) override { Plain(n, v); }
  void Field(std::string_view n, std::string& v) override { Plain(n, v); }
  void Field(std::string_view n, Vector2& v) override { Plain(n, v); }
  void Field(std::string_view n, Vector3& v) override { Plain(n, v); }
  void Field(std::string_view n, Quaternion& v) override { Plain(n, v); }
  void Field(std::string_view n, Color& v) override { Plain(n, v); }
  void Field(std::string_view n, KeyCode& v) override;
  void Reference(std::string_view name, RefBase& ref, const RefType& type, unsigned flags) override;
  void AssetField(std::string_view name, AssetRefBase& ref, const AssetType& type, unsigned flags) override;
  void Event(std::string_view name, EventList& list) override;
  void List(std::string_view name, ListAccess& list) override;
  void Struct(std::string_view name, StructAccess& s) override;
  void CheckRange(std::string_view name, const float* values, size_t count, FieldRange range) override;

  // Reports the keys of the fields object that no field took, with the
  // nearest field name of `visited` (the component whose fields were read).
  void Finish(Component& visited);

 private:
  // A JSON object whose keys are fields, or one list element standing for
  // the next field visited; both null while recording defaults.
  struct Frame {
    const Json* object = nullptr;
    const Json* element = nullptr;
    std::string prefix;  // "settings." inside a struct field
    std::vector<std::string> seen;
  };

  template <class T>
  void Plain(std::string_view name, T& v) {
    if (const Json* j = Lookup(name)) {
      std::string err = ReadJson(*j, v);
      if (!err.empty()) Error(name, std::move(err));
    }
    tape_.push_back(v);
  }
  const Json* Lookup(std::string_view name);
  void Error(std::string_view name, std::string message);
  std::string Path(std::string_view name) const;
  template <class Visitable>
  void ReportUnknown(const Frame& f, Visitable& fields);
  EventCall ReadCall(const Json& j, std::string_view name);

  FieldReaderHost& host_;
  FieldTape& tape_;
  std::vector<Frame> frames_;
};

}  // namespace nox
