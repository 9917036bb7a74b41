/*
 * Reaches the transform and engine through the owning object, reports enabled changes to that
 * engine, and frees a deleted component to its arena slot or the heap.
 */
#include "engine/core/Component.h"

#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/ObjectArena.h"
#include "engine/core/SceneObject.h"

namespace nox {

Transform& Component::transform() const { return object_->transform(); }

Engine& Component::ObjectEngine() const { return object_->engine(); }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // Unattached, only the flag changes; Activate reads it later.
  if (object_) object_->engine().OnEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

bool Component::Call(std::string_view, const CallArg&) { return false; }

std::string Component::TypeName() const { return DemangledName(typeid(*this)); }

void Component::operator delete(Component* c, std::destroying_delete_t) {
  // Shift and full object address must be read before the destructor ends the object's life.
  const uint8_t shift = c->arenaShift_;
  void* memory = dynamic_cast<void*>(c);
  c->~Component();
  if (shift) {
    ObjectArena::Release(memory, shift);
  } else {
    ::operator delete(memory);
  }
}

}  // namespace nox
