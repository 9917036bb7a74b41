/*
 * Pairs a press with a release to decide on a click; pressed_ carries the state between the two
 * events. Call offers the same click by name.
 */
#include "engine/ui/Button.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/PointerEventData.h"

namespace nox {

void Button::OnPointerDown(const PointerEventData&) { pressed_ = interactable; }

void Button::OnPointerUp(const PointerEventData& e) {
  bool wasPressed = pressed_;
  // Cleared before onClick runs, so listeners already see pressed() as false.
  pressed_ = false;
  if (!wasPressed || !interactable) return;
  // Released over this button or one of its children.
  SceneObject* over = e.pointerCurrentRaycast.get();
  if (over && over->transform().IsChildOf(transform())) onClick.Invoke();
}

void Button::VisitFields(FieldVisitor& v) {
  v.Field("onClick", onClick);
  v.Field("interactable", interactable);
}

bool Button::Call(std::string_view method, const CallArg&) {
  if (method == "Click") {
    if (interactable) onClick.Invoke();
    // True means the method is known, even if a non-interactable button ignored the click.
    return true;
  }
  return false;
}

}  // namespace nox
