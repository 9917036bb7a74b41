#pragma once
#include "engine/ai/AiMovement.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Callbacks.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace nox {

// Patrol: the movement walks its route. Alert: it walks to the alert
// position and looks around there, then patrols again. Chase: it walks
// toward the target it sees; losing sight turns the chase into an alert at
// the place it was last seen.
enum class AiState { Patrol = 0, Alert = 1, Chase = 2 };

// A vision cone with a line-of-sight test, driving its object's AiMovement.
class AiVision final : public Behaviour {
 public:
  // Design values.
  float viewDistance = 10.0f;
  float viewAngle = 90.0f;        // full opening of the cone, degrees
  float eyeHeight = 1.6f;
  float checkInterval = 0.2f;     // seconds between looks
  float lookAroundTime = 3.0f;    // seconds spent looking around at an alert position
  float lookAroundAngle = 60.0f;  // degrees to each side
  Ref<AiMovement> movement;       // found on the object when empty
  // Called when the vision leaves patrol for an alert or a chase.
  EventList alertCallbacks;

  void VisitFields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // From patrol only: walk to `position` and look around there. False when
  // already alerted or chasing, or when disabled.
  bool Alert(Vector3 position);
  // Within the cone and not behind a wall.
  bool CanSee(const Transform& target, float aimHeight = 1.0f) const;
  // The hostile target in sight with the highest priority, nearest first.
  Transform* FindVisibleTarget() const;

  AiState state() const { return state_; }
  Transform* target() const { return target_.get(); }
  Vector3 alertPosition() const { return alertPosition_; }
  Vector3 eyePosition() const;

 private:
  AiMovement* Movement();
  void Look();
  void Chase(Transform& seen);
  void LookAround(float dt);
  void EnterAlert(Vector3 position);
  void BackToPatrol();

  AiState state_ = AiState::Patrol;
  Ref<Transform> target_;
  Vector3 alertPosition_{};
  float nextLook_ = 0.0f;
  float lookedAround_ = 0.0f;
  bool lookingAround_ = false;
  Quaternion lookBase_{};
};

}  // namespace nox
