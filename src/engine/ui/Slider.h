#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Callbacks.h"
#include "engine/core/Ref.h"

namespace nox {

class RectTransform;

// A horizontal bar with a value between minValue and maxValue. The fill
// rectangle's right anchor and the handle's anchors follow the value's
// share of the range; dragging along the slider's rectangle sets the value
// (while interactable).
class Slider : public Behaviour {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  bool interactable = true;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Multicast<float> onValueChanged;

  float value() const { return value_; }
  // Kept within the range (and rounded with wholeNumbers); tells the listeners when it changed.
  void SetValue(float v);
  // The value's share of the range, 0 to 1.
  float normalizedValue() const;

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void Awake() override { UpdateVisuals(); }
  void VisitFields(FieldVisitor& v) override;

 private:
  float Clamp(float v) const;
  void SetFromPointer(const PointerEventData& e);
  void UpdateVisuals();
  float value_ = 0.0f;
};

}  // namespace nox
