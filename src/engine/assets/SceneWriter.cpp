/*
 * Turns live scene objects into file text: the subtrees are flattened, parents ahead of children,
 * ids are given out, then the JSON is built and formatted. All ids exist before the first field is
 * written, so a reference can point forward.
 */
#include "engine/assets/SceneWriter.h"

#include <map>
#include <nlohmann/json.hpp>
#include <typeindex>

#include "engine/assets/FieldWriter.h"
#include "engine/assets/JsonFormat.h"
#include "engine/assets/JsonValues.h"
#include "engine/core/Engine.h"

namespace nox {
namespace {

void Collect(SceneObject& o, std::vector<SceneObject*>& out) {
  out.push_back(&o);
  for (Transform* child : o.transform().children()) Collect(child->sceneObject(), out);
}

}  // namespace

std::string WriteSceneObjects(const ComponentRegistry& registry, const std::vector<SceneObject*>& roots) {
  std::vector<SceneObject*> all;
  // No root may lie below another one in the list, or its subtree is written twice.
  for (SceneObject* r : roots) Collect(*r, all);
  std::map<const Object*, int> ids;
  int next = 1;
  for (SceneObject* o : all) ids[o] = next++;
  // A transform shares its object's id. Two objects with one component each get 1 and 2, their
  // components 3 and 4.
  for (SceneObject* o : all) {
    ids[&o->transform()] = ids[o];
    for (const auto& c : o->components()) ids[c.get()] = next++;
  }
  // A null target, or one outside the written subtrees, becomes null.
  auto idOf = [&ids](Object* target) {
    auto it = ids.find(target);
    return it == ids.end() ? Json(nullptr) : Json(it->second);
  };
  Json objects = Json::array();
  for (SceneObject* o : all) {
    Json j;
    j["id"] = ids[o];
    j["name"] = o->name;
    // An object whose parent is not being written gets no "parent" and so becomes a root in the
    // file.
    if (Transform* p = o->transform().parent(); p && ids.count(p)) j["parent"] = ids[p];
    if (o->layer != 0) j["layer"] = o->layer;
    if (!o->activeSelf()) j["active"] = false;
    if (o->isStatic) j["static"] = true;
    j["position"] = ToJson(o->transform().localPosition());
    j["rotation"] = ToJson(o->transform().localRotation());
    j["scale"] = ToJson(o->transform().localScale());
    Json components = Json::array();
    for (const auto& c : o->components()) {
      Json cj;
      const ComponentRegistry::Entry* entry = registry.Find(std::type_index(typeid(*c)));
      cj["type"] = entry ? entry->name : c->TypeName();
      cj["id"] = ids[c.get()];
      if (!c->enabled()) cj["enabled"] = false;
      FieldWriter writer(cj["fields"], idOf);
      c->VisitFields(writer);
      components.push_back(std::move(cj));
    }
    j["components"] = std::move(components);
    objects.push_back(std::move(j));
  }
  Json doc;
  doc["objects"] = std::move(objects);
  return FormatJson(doc);
}

}  // namespace nox
