#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

class JoystickController;

// A touch area behind the joystick: a touch anywhere on it moves the joystick
// (`Joystick`, its base circle with the knob inside) under the finger and
// starts a joystick drag there, so the joystick floats under the thumb. Moves
// within kDeadZone pixels of the joystick are dropped; the release ends the
// drag and the joystick goes back to rest.
class UI_JoystickTeleportPanel : public nox::Behaviour {
 public:
  static constexpr float kDeadZone = 5.0f;

  void OnPointerDown(const nox::PointerEventData& data) override;
  void OnPointerUp(const nox::PointerEventData& data) override;
  void OnDrag(const nox::PointerEventData& data) override;
  void OnBeginDrag(const nox::PointerEventData&) override {}
  void VisitFields(nox::FieldVisitor& v) override;

  bool touched() const { return flag_click; }

 private:
  nox::Vector3 PointerPosition() const;

  nox::Ref<nox::SceneObject> Joystick;
  nox::Ref<JoystickController> joystickController;
  bool flag_click = false;
  bool flag_beginDrag = false;
};
