/*
 * Turns a component's fields into JSON as its VisitFields calls the hooks. The top of targets_ is
 * the container being filled. List and Struct push a local container, let the nested visit fill
 * it, then pop it and Put the finished value into the one outside.
 */
#include "engine/assets/FieldWriter.h"

#include <nlohmann/json.hpp>

namespace nox {

FieldWriter::FieldWriter(Json& out, std::function<Json(Object*)> idOf) : idOf_(std::move(idOf)) {
  // Discards what `out` held before. Its address is kept, so it must outlive the visit.
  out = Json::object();
  targets_.push_back(&out);
}

void FieldWriter::Field(std::string_view n, bool& v) { Put(n, Json(v)); }
void FieldWriter::Field(std::string_view n, int& v) { Put(n, Json(v)); }
void FieldWriter::Field(std::string_view n, float& v) { Put(n, Json(v)); }
void FieldWriter::Field(std::string_view n, std::string& v) { Put(n, Json(v)); }
void FieldWriter::Field(std::string_view n, Vector2& v) { Put(n, ToJson(v)); }
void FieldWriter::Field(std::string_view n, Vector3& v) { Put(n, ToJson(v)); }
void FieldWriter::Field(std::string_view n, Quaternion& v) { Put(n, ToJson(v)); }
void FieldWriter::Field(std::string_view n, Color& v) { Put(n, ToJson(v)); }
void FieldWriter::Field(std::string_view n, KeyCode& v) { Put(n, ToJson(v)); }

void FieldWriter::Put(std::string_view name, Json value) {
  Json& t = *targets_.back();
  // Inside a list the name, such as "items[0]", is dropped and the order of the visits gives the
  // position.
  if (t.is_array()) t.push_back(std::move(value));
  else t[std::string(name)] = std::move(value);
}

void FieldWriter::Reference(std::string_view name, RefBase& ref, const RefType&, unsigned) {
  Put(name, ref.object() ? idOf_(ref.object()) : Json(nullptr));
}

void FieldWriter::AssetField(std::string_view name, AssetRefBase& ref, const AssetType&, unsigned) {
  Put(name, ref.isSet() ? Json(ref.path()) : Json(nullptr));
}

void FieldWriter::List(std::string_view name, ListAccess& list) {
  Json array = Json::array();
  targets_.push_back(&array);
  std::string element;
  for (size_t i = 0; i < list.size(); ++i) {
    element.assign(name).append("[").append(std::to_string(i)).append("]");
    list.VisitElement(*this, i, element);
  }
  // The pop has to come before Put, or the array would be added to itself instead of to its
  // parent.
  targets_.pop_back();
  Put(name, std::move(array));
}

void FieldWriter::Struct(std::string_view name, StructAccess& s) {
  Json object = Json::object();
  targets_.push_back(&object);
  s.VisitFields(*this);
  targets_.pop_back();
  Put(name, std::move(object));
}

}  // namespace nox
