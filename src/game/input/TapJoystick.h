#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/physics/LayerMask.h"

class PlayerController;

// Tap-to-move on its user-interface element: a tap sends the creature to the
// point under the pointer that a ray from the main camera hits on the masked
// layers (the ground). A tap that hits nothing, or made while the level has
// no main camera, does nothing.
class TapJoystick : public nox::Behaviour {
 public:
  static constexpr float kMaxDistance = 10000.0f;

  void Start() override;
  void OnPointerDown(const nox::PointerEventData&) override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  int raycastLayerMask = nox::LayerMask::kNothing;
  nox::Ref<PlayerController> player;
};
