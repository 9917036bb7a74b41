#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

class PlayerController;

// The on-screen drag joystick on the knob: while a drag runs the knob follows
// the finger within `radius` of where the drag began, the look arrow points
// along the drag, and each move turns the creature camera-relative and keeps
// it walking. The joystick's canvas has screen pixels as world positions, so
// element positions compare directly with the pointer.
class JoystickController : public nox::Behaviour {
 public:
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
};
