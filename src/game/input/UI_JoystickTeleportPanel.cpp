/*
 * Forwards touches on a wide area to the joystick controller as one drag, after bringing the
 * joystick to the finger.
 */
#include "game/input/UI_JoystickTeleportPanel.h"

#include "engine/core/Engine.h"
#include "game/input/JoystickController.h"

nox::Vector3 UI_JoystickTeleportPanel::PointerPosition() const {
  nox::Vector2 p = engine().input().mousePosition();
  return {p.x, p.y, 0.0f};
}

void UI_JoystickTeleportPanel::OnPointerDown(const nox::PointerEventData& data) {
  flag_click = true;
  // The move comes before OnBeginDrag, which reads the knob's position as the drag's origin.
  Joystick->transform().SetPosition(PointerPosition());
  joystickController->OnBeginDrag(data);
  flag_beginDrag = true;
}

void UI_JoystickTeleportPanel::OnDrag(const nox::PointerEventData& data) {
  if (!flag_beginDrag) return;
  // Measured from the joystick's position, not the last pointer position: a finger returning to
  // within 5 pixels of it leaves the previous heading in force.
  if (nox::Vector3::Distance(Joystick->transform().position(), PointerPosition()) > kDeadZone)
    joystickController->OnDrag(data);
}

void UI_JoystickTeleportPanel::OnPointerUp(const nox::PointerEventData& data) {
  flag_click = false;
  flag_beginDrag = false;
  joystickController->OnPointerUp(data);
}

void UI_JoystickTeleportPanel::VisitFields(nox::FieldVisitor& v) {
  v.Field("Joystick", Joystick, nox::kFieldRequired);
  v.Field("joystickController", joystickController, nox::kFieldRequired);
}
