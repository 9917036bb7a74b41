#include "game/player/AnimatorListener.h"

#include "engine/core/SceneObject.h"

void AnimatorListener::OnAnimationEvent(const std::string& eventName) {
  // By index: a callback may change the list (a capture hands entries over).
  for (size_t i = 0; i < events.size(); ++i)
    if (events[i].eventName == eventName) events[i].callback.Invoke();
}

void AnimatorListener::SetParentNull(nox::Transform* obj) {
  if (!obj) return;
  const nox::Vector3 position = obj->position();
  obj->SetParent(nullptr, true);
  obj->SetPosition(position);
}

namespace {

// An animation event may name the bone's transform or its scene object.
nox::Transform* AsTransform(const nox::CallArg& arg) {
  const auto* ref = std::get_if<nox::RefBase>(&arg);
  if (!ref) return nullptr;
  nox::Object* o = ref->object();
  if (auto* t = dynamic_cast<nox::Transform*>(o)) return t;
  if (auto* s = dynamic_cast<nox::SceneObject*>(o)) return &s->transform();
  return nullptr;
}

}  // namespace

bool AnimatorListener::Call(std::string_view method, const nox::CallArg& arg) {
  if (method == "OnAnimationEvent") {
    const auto* name = std::get_if<std::string>(&arg);
    OnAnimationEvent(name ? *name : std::string());
    return true;
  }
  if (method == "SetParentNull") {
    SetParentNull(AsTransform(arg));
    return true;
  }
  return false;
}

void AnimatorListener::VisitFields(nox::FieldVisitor& v) { v.Field("events", events); }
