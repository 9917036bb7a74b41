/*
 * Turns a target, a method name and an argument into a callback that looks up its receiver each
 * time it runs. The lambda keeps a RefBase instead of the raw pointer, and returns quietly once
 * that yields null.
 */
#include "engine/assets/EventBinding.h"

#include "engine/core/Engine.h"

namespace nox {
namespace {

bool ArgIsOn(const CallArg& arg) {
  if (const auto* i = std::get_if<int>(&arg)) return *i != 0;
  if (const auto* f = std::get_if<float>(&arg)) return *f != 0.0f;
  // Whatever is neither an int nor a float counts as on, text included.
  return true;
}

bool CallOnObject(SceneObject& o, const std::string& method, const CallArg& arg) {
  // Taken before the components are asked, so none of them sees a SetActive aimed at the object.
  if (method == "SetActive") {
    o.SetActive(ArgIsOn(arg));
    return true;
  }
  for (size_t i = 0; i < o.components().size(); ++i)
    if (o.components()[i]->Call(method, arg)) return true;
  return false;
}

}  // namespace

Action MakeEventCall(Object* target, std::string method, CallArg arg) {
  return [ref = RefBase(target), method = std::move(method), arg = std::move(arg)] {
    Object* t = ref.object();
    if (!t) return;
    SceneObject* owner = nullptr;
    bool handled = false;
    if (auto* o = dynamic_cast<SceneObject*>(t)) {
      owner = o;
      handled = CallOnObject(*o, method, arg);
    } else if (auto* c = dynamic_cast<Component*>(t)) {
      owner = &c->sceneObject();
      handled = c->Call(method, arg);
    }
    if (!handled && owner)
      owner->engine().log().Error("event call '" + method + "' is not known on '" + owner->name + "'");
  };
}

}  // namespace nox
