/*
 * Turns pointer drags into a heading and a walk for the player's creature. OnBeginDrag fixes the
 * drag's origin in startPos and raises the player's active_joystick, which lets its physics step
 * walk forward. OnDrag measures from that origin to place the knob, aim the arrow and set the
 * heading; OnPointerUp puts the elements back to rest and ends the walk. Start has to run first,
 * as it fetches the player and computes the radius that drags use.
 */
#include "game/input/JoystickController.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/LevelManager.h"
#include "game/player/PlayerController.h"

using nox::Vector2;
using nox::Vector3;

float JoystickController::AngleDeg(Vector2 u, Vector2 v) {
  float denominator = std::sqrt(u.sqrMagnitude() * v.sqrMagnitude());
  if (denominator < 1e-15f) return 0.0f;
  // Rounding can push the cosine of parallel vectors just past 1, where acos would give NaN.
  float c = nox::Mathf::Clamp(Vector2::Dot(u, v) / denominator, -1.0f, 1.0f);
  return std::acos(c) * 57.29578f;
}

Vector3 JoystickController::ClampKnob(Vector3 start, Vector3 pointer, float radius) {
  Vector3 d = pointer - start;
  if (d.magnitude() > radius) return start + d.normalized() * radius;
  return pointer;
}

float JoystickController::LookArrowAngle(float restingZ, Vector3 drag) {
  float z0 = nox::Mathf::Repeat(restingZ, 360.0f);
  // 360 itself means the same as 0 and is folded to it, so z0 stays below 360.
  if (z0 >= 360.0f) z0 = 0.0f;
  float a = AngleDeg(Vector2::up(), {drag.x, drag.y});
  // Cross of screen-up and the drag has z = -drag.x: left drags turn counterclockwise.
  float s = Vector3::Cross(Vector3::up(), drag).z >= 0.0f ? 1.0f : -1.0f;
  return z0 + s * a;
}

Vector3 JoystickController::HeadingFromDrag(Vector2 d2, Vector3 cameraForward, Vector3 creatureForward) {
  float a = AngleDeg(d2, Vector2::up());
  float c = AngleDeg({cameraForward.x, cameraForward.z}, {creatureForward.x, creatureForward.z});
  bool left = AngleDeg(d2, Vector2::right()) > 90.0f;
  // With camera and creature both facing (0, 0, 1), a drag to the right gives a = 90, c = 0 and
  // alpha = -90 degrees, so the heading becomes (1, 0, 0). Holding the drag there then gives c =
  // 90 and theta = 0, and the creature turns no further.
  float theta = (a - c) * (nox::Mathf::PI / 180.0f);
  float alpha = left ? theta : -theta;
  const Vector3& f = creatureForward;
  float cs = std::cos(alpha), sn = std::sin(alpha);
  return {f.x * cs - f.z * sn, f.y, f.z * cs + f.x * sn};
}

float JoystickController::IncrementalTurn(Vector2 d2, Vector2 previous) {
  float a = AngleDeg(d2, previous);
  // A drag too short to measure has angle 0 to screen-up and so counts as up.
  bool up = AngleDeg(d2, Vector2::up()) < 90.0f;
  float r = AngleDeg(d2, Vector2::right());
  float r0 = AngleDeg(previous, Vector2::right());
  // Clockwise on screen is positive: the angle to screen-right shrinks that way in the upper half
  // and grows in the lower one. From (0, 1) to (1, 1) it drops from 90 to 45, giving +45.
  bool positive = (up && r < r0) || (!up && r > r0);
  return positive ? a : -a;
}

void JoystickController::Start() {
  player = LevelManager::Instance()->player;
  StartPositionJoystickGO = rect_JoystickCircle->transform().position();
  Vector3 knob = rect_Joystick->transform().position();
  startPos = {knob.x, knob.y, 0.0f};
  // A circle 300 high and an own element 100 high give 150 - 50 + 45 = 145 canvas units, or 290
  // pixels at a scale of 2.
  float r = rect_JoystickCircle->rect().height * 0.5f;
  // The knob travels the circle's radius less its own, plus a margin.
  if (auto* own = GetComponent<nox::RectTransform>()) r += own->rect().height * -0.5f + 45.0f;
  // Canvas units to screen pixels, through the circle's own scale.
  radius = rect_JoystickCircle->transform().localToWorldMatrix().MultiplyVector({0.0f, r, 0.0f}).magnitude();
  if (imageLook) {
    imageLook->SetActive(false);
    StartUPLookRotation = imageLook->transform().rotation();
  }
}

Vector3 JoystickController::PointerPosition() const {
  Vector2 p = engine().input().mousePosition();
  return {p.x, p.y, 0.0f};
}

void JoystickController::OnBeginDrag(const nox::PointerEventData&) {
  // A drag takes over from a tap: the creature goes on under the joystick.
  player->EndTap();
  player->active_joystick = true;
  start_mouse_pos = PointerPosition();
  // Read again for each drag, because the teleport panel may have moved the joystick since Start.
  Vector3 knob = rect_Joystick->transform().position();
  startPos = {knob.x, knob.y, 0.0f};
  if (imageLook) imageLook->SetActive(true);
}

void JoystickController::OnDrag(const nox::PointerEventData&) {
  Vector3 pos = ClampKnob(startPos, PointerPosition(), radius);
  Vector3 d = pos - startPos;
  button_Joystick->transform().SetPosition(pos);
  if (imageLook) {
    float z = LookArrowAngle(StartUPLookRotation.eulerAngles().z, d);
    imageLook->transform().SetRotation(nox::Quaternion::Euler(0.0f, 0.0f, z));
  }
  // The heading goes first, as Movement turns the creature to whatever targetForward holds.
  TransformRotationToVector3({d.x, d.y});
  player->Movement();
}

void JoystickController::OnPointerUp(const nox::PointerEventData&) {
  start_mouse_pos = Vector3::zero();
  rect_Joystick->SetAnchoredPosition(Vector2::zero());
  rect_JoystickCircle->transform().SetPosition(StartPositionJoystickGO);
  PlayerController& p = *player;
  // Clearing this flag is what ends the walking; Stop below only ends the leg animation.
  p.active_joystick = false;
  p.targetForward = p.transform().forward();
  p.Stop();
  oldVector = Vector2::up();
  if (imageLook) imageLook->SetActive(false);
}

void JoystickController::ResetPlayer() { player = LevelManager::Instance()->player; }

void JoystickController::TransformRotationToVector3(Vector2 d2) {
  PlayerController& p = *player;
  nox::Ref<nox::Camera> camera = nox::Camera::Main(engine());
  p.targetForward = HeadingFromDrag(d2, camera->forward(), p.transform().forward());
}

void JoystickController::TransformRotation(Vector2 d2) {
  player->AlignmentAngle(IncrementalTurn(d2, oldVector));
  // Stored after the turn; stored before it, the measured angle would come out as 0.
  oldVector = d2;
}

bool JoystickController::Call(std::string_view method, const nox::CallArg& arg) {
  if (method == "ResetPlayer") {
    ResetPlayer();
    return true;
  }
  return Behaviour::Call(method, arg);
}

void JoystickController::VisitFields(nox::FieldVisitor& v) {
  v.Field("button_Joystick", button_Joystick, nox::kFieldRequired);
  v.Field("rect_Joystick", rect_Joystick, nox::kFieldRequired);
  v.Field("rect_JoystickCircle", rect_JoystickCircle, nox::kFieldRequired);
  v.Field("imageLook", imageLook);
}
