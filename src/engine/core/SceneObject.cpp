/*
 * Manages an object's components and active flag, and reports added components and flag changes to
 * the engine. Adding or destroying a component raises componentsVersion_, which makes the
 * remembered GetComponent answer stale.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Engine.h"

namespace nox {

SceneObject::SceneObject(Engine& engine, Scene& scene, std::string objectName)
    : name(std::move(objectName)), engine_(&engine), scene_(&scene) {
  transform_.object_ = this;
  transform_.awoken_ = true;
}

SceneObject::~SceneObject() {
  // Components go before the transform they may still look at.
  while (!components_.empty()) {
    ++componentsVersion_;  // no remembered lookup outlives its component
    components_.pop_back();
  }
}

void SceneObject::operator delete(SceneObject* o, std::destroying_delete_t) {
  // Read before the destructor runs, because the member is gone afterwards; 0 means the heap.
  const uint8_t shift = o->arenaShift_;
  o->~SceneObject();
  if (shift) {
    ObjectArena::Release(o, shift);
  } else {
    ::operator delete(o);
  }
}

ObjectArena& SceneObject::arena() const { return engine_->arena(); }

void SceneObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  engine_->OnActiveChanged(*this);
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  // Raised before the engine is told, so a lookup made during that call sees the new component.
  ++componentsVersion_;
  engine_->OnComponentAdded(c);
  return c;
}

void PrepareBehaviour(Component& c, unsigned callbackMask) {
  if (Behaviour* b = AsBehaviour(c)) b->callbackMask_ = callbackMask;
}

}  // namespace nox
