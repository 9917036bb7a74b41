#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectArena.h"
#include "engine/core/Transform.h"

namespace nox {

class Engine;
class Scene;

// An entity of the scene graph: a name, a layer, an active flag, a transform
// and components. Created and owned by the engine's scenes
// (Engine::CreateObject); removal is deferred to the end of the frame.
class SceneObject final : public Object {
 public:
  ~SceneObject() override;
  // Made in the engine's arena (Engine::CreateObject): goes back to its slot.
  static void operator delete(SceneObject* o, std::destroying_delete_t);
  static void* operator new(size_t size) { return ::operator new(size); }
  static void operator delete(void* p) { ::operator delete(p); }

  std::string name;
  int layer = 0;            // physics layer index, 0 is "Default"
  bool isStatic = false;    // level geometry that never moves

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Engine& engine() const { return *engine_; }
  Scene& scene() const { return *scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activating or deactivating cascades to the subtree: components get
  // Awake/OnEnable or OnDisable, and routines of deactivated behaviours end.
  void SetActive(bool value);

  // Adds a component. On an object active in the hierarchy the component's
  // Awake and OnEnable run before this returns (unless a load batch is open).
  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  // Untyped form used by asset loading.
  Component& AddComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  // This object first, then descendants depth first in sibling order,
  // skipping inactive objects unless asked to include them.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Room for this many components in all, for a copy that knows how many it adds.
  void ReserveComponents(size_t n) { components_.reserve(n); }
  // Changes whenever a component is added to or removed from this object, so
  // lists derived from the components can be kept until it does.
  uint64_t componentsVersion() const { return componentsVersion_; }
  // Starts loading what GetComponent's remembered answer and
  // componentsVersion() read, for walks that will ask many objects in turn.
  // Only a hint: nothing is read.
  void PrefetchLookup() const {
    __builtin_prefetch(&componentsVersion_);
    __builtin_prefetch(&lookupVersion_);
  }

 private:
  friend class Engine;
  friend class Scene;
  friend class Transform;
  friend class ObjectArena;
  SceneObject(Engine& engine, Scene& scene, std::string objectName);
  void AttachComponent(Component& c);
  ObjectArena& arena() const;

  Engine* engine_;
  Scene* scene_;
  size_t sceneIndex_ = 0;  // slot in the owning scene's object list
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  uint64_t componentsVersion_ = 0;
  // The last GetComponent answer (null included), for the type asked and
  // the components as they were; reports and looks ask the same objects for
  // the same type over and over. Not safe to use from several threads.
  mutable const std::type_info* lookupType_ = nullptr;
  mutable Component* lookupResult_ = nullptr;
  mutable uint64_t lookupVersion_ = 0;
  // GetComponent past its remembered answer: the walk, kept out of line so
  // that the remembered answer inlines into every caller.
  template <class T>
  [[gnu::noinline]] T* FindComponent() const;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool batchRecorded_ = false;  // listed in the open load batch
  bool freeing_ = false;        // being removed this frame
  uint8_t arenaShift_ = 0;      // its arena slab's size as a power of two; 0 on the heap
};

void PrepareBehaviour(Component& c, unsigned callbackMask);
template <class T>
unsigned CallbackMaskOf();

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
  static_assert(!std::is_same_v<T, Transform>, "every scene object has exactly one Transform");
  std::unique_ptr<T> owned(ObjectArena::Make<T>(arena().PoolFor<T>(), std::forward<Args>(args)...));
  T& ref = *owned;
  PrepareBehaviour(ref, CallbackMaskOf<T>());
  AddComponent(std::unique_ptr<Component>(std::move(owned)));
  return ref;
}

template <class T>
T* SceneObject::GetComponent() const {
  if constexpr (std::is_same_v<T, Transform>) {
    return const_cast<Transform*>(&transform_);
  } else {
    if constexpr (!std::is_base_of_v<Component, T>) {
      for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
      return nullptr;
    }
    if (lookupType_ == &typeid(T) && lookupVersion_ == componentsVersion_) return static_cast<T*>(lookupResult_);
    return FindComponent<T>();
  }
}

template <class T>
T* SceneObject::FindComponent() const {
  T* found = nullptr;
  for (const auto& c : components_)
    if ((found = dynamic_cast<T*>(c.get()))) break;
  lookupType_ = &typeid(T);
  lookupResult_ = found;
  lookupVersion_ = componentsVersion_;
  return found;
}

template <class T>
void SceneObject::GetComponents(std::vector<T*>& out) const {
  if constexpr (std::is_base_of_v<T, Transform>) out.push_back(const_cast<Transform*>(&transform_));
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_.children())
    if (T* t = child->sceneObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  GetComponents<T>(out);
  for (Transform* child : transform_.children()) child->sceneObject().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (T* c = t->sceneObject().GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return sceneObject().GetComponent<T>();
}

}  // namespace nox

#include "engine/core/Behaviour.h"
