/*
 * Turns pointer presses and drags into a value within a range, and shows that value through the
 * anchors of a fill and a handle. Pointer input and SetValue end in the same path: clamp, store,
 * redraw, then tell the listeners. Loading skips that path, so Awake does the first drawing.
 */
#include "engine/ui/Slider.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace nox {

float Slider::Clamp(float v) const {
  // Sorting the bounds lets a reversed range work: minValue 10 and maxValue 0 clamp between 0 and
  // 10.
  float lo = Mathf::Min(minValue, maxValue), hi = Mathf::Max(minValue, maxValue);
  v = Mathf::Clamp(v, lo, hi);
  return wholeNumbers ? Mathf::Round(v) : v;
}

void Slider::SetValue(float v) {
  v = Clamp(v);
  // Compared after clamping, so dragging on past an end raises no repeated events.
  if (v == value_) return;
  // Stored before the event, so a listener that reads value() gets the new one.
  value_ = v;
  UpdateVisuals();
  onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0.0f;
  return Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::UpdateVisuals() {
  float share = normalizedValue();
  // Placed at once: a fill whose anchors changed but whose position waits
  // for the next layout pass draws one frame away from the bar.
  if (RectTransform* fill = fillRect.get()) {
    fill->anchorMin.x = 0.0f;
    fill->anchorMax.x = share;
    fill->Relayout();
  }
  if (RectTransform* handle = handleRect.get()) {
    handle->anchorMin.x = handle->anchorMax.x = share;
    handle->Relayout();
  }
}

void Slider::SetFromPointer(const PointerEventData& e) {
  auto* r = GetComponent<RectTransform>();
  if (!interactable || !r) return;
  Vector3 local = transform().InverseTransformPoint(Vector3(e.position.x, e.position.y, 0.0f));
  RectTransform::Rect rect = r->rect();
  if (rect.width <= 0.0f) return;
  // With rect.x -100, width 200 and local.x 40, the share is 0.7, which gives 7 in a range of 0 to
  // 10. Clamping the share holds the value at the ends when the pointer leaves the rectangle.
  SetValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01((local.x - rect.x) / rect.width)));
}

void Slider::OnPointerDown(const PointerEventData& e) { SetFromPointer(e); }

void Slider::OnDrag(const PointerEventData& e) { SetFromPointer(e); }

void Slider::VisitFields(FieldVisitor& v) {
  v.Field("minValue", minValue);
  v.Field("maxValue", maxValue);
  v.Field("wholeNumbers", wholeNumbers);
  v.Field("interactable", interactable);
  v.Field("fillRect", fillRect);
  v.Field("handleRect", handleRect);
  v.Field("value", value_);
  // Runs after the visits, since the clamp depends on the range and wholeNumbers as they now
  // stand. Listeners are not told.
  value_ = Clamp(value_);
}

}  // namespace nox
