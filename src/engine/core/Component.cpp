#include "engine/core/Component.h"

#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace nox {

Transform& Component::transform() const { return object_->transform(); }

Engine& Component::ObjectEngine() const { return object_->engine(); }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (object_) object_->engine().OnEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

bool Component::Call(std::string_view, const CallArg&) { return false; }

std::string Component::TypeName() const { return DemangledName(typeid(*this)); }

}  // namespace nox
