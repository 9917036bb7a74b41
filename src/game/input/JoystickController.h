#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace nox {
class Button;
class RectTransform;
}  // namespace nox

class PlayerController;

// The on-screen drag joystick on the knob: while a drag runs the knob follows
// the finger within `radius` of where the drag began, the look arrow points
// along the drag, and each move turns the creature camera-relative and keeps
// it walking. The joystick's canvas has screen pixels as world positions, so
// element positions compare directly with the pointer.
class JoystickController : public nox::Behaviour {
 public:
  nox::Ref<nox::Button> button_Joystick;

  void OnDrag(const nox::PointerEventData&) override;
  void OnBeginDrag(const nox::PointerEventData&) override;
  void OnPointerUp(const nox::PointerEventData&) override;
  void Start() override;
  void VisitFields(nox::FieldVisitor& v) override;

  // Takes the level's player again.
  void ResetPlayer();
  // Turns the creature's asked-for heading by the drag.
  void TransformRotationToVector3(nox::Vector2 d2);
  // Turns the creature step by step, by the angle from the previous drag vector.
  void TransformRotation(nox::Vector2 d2);
  bool Call(std::string_view method, const nox::CallArg& arg) override;

  float Radius() const { return radius; }

  // Unsigned angle in degrees; 0 when either vector is (nearly) zero.
  static float AngleDeg(nox::Vector2 u, nox::Vector2 v);
  // The knob's world position for a pointer at `pointer` when the drag began
  // at `start`: the pointer itself, or the point `radius` along the drag.
  static nox::Vector3 ClampKnob(nox::Vector3 start, nox::Vector3 pointer, float radius);
  // The look arrow's z angle: its resting angle turned by the signed angle
  // from screen-up to the drag, counterclockwise for drags to the left.
  static float LookArrowAngle(float restingZ, nox::Vector3 drag);
  // The creature's new heading for a drag `d2`: its forward turned by the
  // drag's angle from screen-up less the unsigned camera-to-creature angle.
  static nox::Vector3 HeadingFromDrag(nox::Vector2 d2, nox::Vector3 cameraForward, nox::Vector3 creatureForward);
  // The turn in degrees of the incremental steering from `previous` to `d2`.
  static float IncrementalTurn(nox::Vector2 d2, nox::Vector2 previous);

 private:
  nox::Vector3 PointerPosition() const;

  nox::Ref<nox::RectTransform> rect_Joystick;
  nox::Ref<nox::RectTransform> rect_JoystickCircle;
  nox::Ref<nox::SceneObject> imageLook;
  nox::Ref<PlayerController> player;
  nox::Vector3 startPos;
  nox::Vector2 oldVector{0.0f, 1.0f};
  float radius = 0.0f;
  nox::Vector3 StartPositionJoystickGO;
  nox::Quaternion StartUPLookRotation;
  nox::Vector3 start_mouse_pos;
};
