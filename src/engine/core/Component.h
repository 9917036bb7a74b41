#pragma once
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CallArg.h"
#include "engine/core/Object.h"

namespace nox {

class Engine;
class FieldVisitor;
class ObjectArena;
class SceneObject;
class Transform;

// Anything attached to a scene object. Components are owned by their scene
// object and destroyed with it; hold them through Ref<T>, never by raw
// pointer across frames.
class Component : public Object {
 public:
  ~Component() override = default;

  SceneObject& sceneObject() const { return *object_; }
  Transform& transform() const;
  // Per-frame callers read the engine from the component itself, without a
  // trip to the object (a cache line of its own in a crowd).
  Engine& engine() const { return engine_ ? *engine_ : ObjectEngine(); }

  // Engine-internal lifecycle, called for every component (behaviours
  // forward them to the game's virtual callbacks). Awake runs once, when the
  // component first lives on an object that is active in the hierarchy.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Only behaviours and a few engine components can be switched off; for the
  // rest `enabled` stays true.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // True when enabled and its object is active in the hierarchy.
  bool isActiveAndEnabled() const;
  // True for every Behaviour: its constructor says so.
  bool isBehaviour() const { return isBehaviour_; }

  // The component's design values, visited for loading, validation and dumps.
  virtual void VisitFields(FieldVisitor&) {}
  // Calls the operation `method` by name; false when the component has none of that name.
  virtual bool Call(std::string_view method, const CallArg& arg);
  // Class name used in asset files and error messages.
  virtual std::string TypeName() const;

  template <class T>
  T* GetComponent() const;

  // A component made in the engine's arena goes back to its slot there;
  // one made with plain new goes back to the heap. Deleting through any
  // pointer to it finds the right one.
  static void operator delete(Component* c, std::destroying_delete_t);
  // Only for a constructor that throws inside a plain new.
  static void* operator new(size_t size) { return ::operator new(size); }
  static void operator delete(void* p) { ::operator delete(p); }

 protected:
  Component() = default;
  // For Behaviour's constructor, so the engine's lifecycle walks tell
  // behaviours apart without a dynamic_cast.
  explicit Component(bool isBehaviour) : isBehaviour_(isBehaviour) {}

 private:
  friend class SceneObject;
  friend class Engine;
  friend class ObjectArena;
  Engine& ObjectEngine() const;

  // The flags first: they fill the padding after Object's own flag, so the
  // engine pointer costs a component no bytes.
  bool isBehaviour_ = false;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
  uint8_t arenaShift_ = 0;      // its arena slab's size as a power of two; 0 on the heap
  SceneObject* object_ = nullptr;
  Engine* engine_ = nullptr;  // the object's engine, noted once the engine hears of the component
};

}  // namespace nox
