#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/SceneObject.h"

namespace nox {

// Component classes by the name asset files use. Each module registers its
// own classes (a Register...Components(ComponentRegistry&) function); the
// engine context holds one registry.
class ComponentRegistry {
 public:
  struct Entry {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::type_index type;
  };

  // Components made by a registry with an arena (the engine's) live in it.
  explicit ComponentRegistry(ObjectArena* arena = nullptr) : arena_(arena) {}

  template <class T>
  void Register(std::string name) {
    ObjectArena::Pool* pool = arena_ ? arena_->PoolFor<T>() : nullptr;
    auto create = [pool] {
      std::unique_ptr<T> c(ObjectArena::Make<T>(pool));
      PrepareBehaviour(*c, CallbackMaskOf<T>());
      return std::unique_ptr<Component>(std::move(c));
    };
    Add(Entry{std::move(name), create, std::type_index(typeid(T))});
  }

  const Entry* Find(std::string_view name) const;
  const Entry* Find(std::type_index type) const;
  // A new, unattached component of that class, or nullptr for an unknown name.
  std::unique_ptr<Component> Create(std::string_view name) const;
  const std::map<std::string, Entry, std::less<>>& entries() const { return byName_; }

 private:
  void Add(Entry e);
  ObjectArena* arena_;
  std::map<std::string, Entry, std::less<>> byName_;
  std::map<std::type_index, std::string> byType_;
};

}  // namespace nox
