/*
 * Stores entries by name and maps each type to a name, so a lookup by type takes two steps through
 * the name.
 */
#include "engine/core/ComponentRegistry.h"

namespace nox {

void ComponentRegistry::Add(Entry e) {
  byType_.insert_or_assign(e.type, e.name);
  // Copied first, because the next line moves e, its name included, into the map.
  std::string key = e.name;
  byName_.insert_or_assign(std::move(key), std::move(e));
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &it->second;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : Find(it->second);
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
  const Entry* e = Find(name);
  return e ? e->create() : nullptr;
}

}  // namespace nox
