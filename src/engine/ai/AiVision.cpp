/*
 * Decides what a viewer does from what it sees. Update counts down to the next Look, which asks
 * AiWorld for targets: a find starts or renews a Chase, and a loss during a chase falls back to an
 * alert at the last seen place. Once the movement has arrived there, LookAround sweeps the view
 * and BackToPatrol hands the route back to the movement. Alert enters the same path from outside,
 * for instance from AiWorld::AlertWithin.
 */
#include "engine/ai/AiVision.h"

#include <cmath>

#include "engine/ai/AiWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Mathf.h"

namespace nox {

void AiVision::VisitFields(FieldVisitor& v) {
  v.Field("viewDistance", viewDistance);
  v.Field("viewAngle", viewAngle);
  v.Field("eyeHeight", eyeHeight);
  v.Field("checkInterval", checkInterval);
  v.Field("lookAroundTime", lookAroundTime);
  v.Field("lookAroundAngle", lookAroundAngle);
  v.Field("movement", movement);
  v.Field("alertCallbacks", alertCallbacks);
}

// While listed, the vision can be reached by AlertWithin, and its viewDistance counts toward the
// size of the world's grid cells.
void AiVision::OnEnable() { AiWorld::Of(engine()).Register(*this); }

void AiVision::OnDisable() { AiWorld::Of(engine()).Unregister(*this); }

AiMovement* AiVision::Movement() {
  if (!movement) movement = GetComponent<AiMovement>();
  return movement.get();
}

Vector3 AiVision::eyePosition() const { return transform().position() + Vector3(0, eyeHeight, 0); }

bool AiVision::CanSee(const Transform& target, float aimHeight) const {
  Vector3 eye = eyePosition();
  Vector3 aim = target.position() + Vector3(0, aimHeight, 0);
  Vector3 to = aim - eye;
  if (to.magnitude() > viewDistance) return false;
  Vector3 flat(to.x, 0, to.z);
  Vector3 forward = transform().forward();
  // Both directions are flattened, so the cone limits heading only: a viewAngle of 90 allows 45
  // degrees to each side at whatever pitch.
  forward.y = 0;
  // A target straight above or below the eye counts as in the cone.
  if (flat.sqrMagnitude() > 1e-8f && Vector3::Angle(forward, flat) > viewAngle * 0.5f) return false;
  return !AiWorld::Of(engine()).IsBlocked(eye, aim);
}

// Only targets within reach of the cone can be seen, so the look reads the
// world's targets near the viewer, in the world's order as before.
Transform* AiVision::FindVisibleTarget() const {
  AiWorld& world = AiWorld::Of(engine());
  Transform* best = nullptr;
  int bestPriority = 0;
  float bestDistance = 0.0f;
  Vector3 here = transform().position();
  const AiWorld::Viewer viewer = world.ViewerOf(sceneObject());
  // The list is the world's own buffer, refilled by each TargetsNear call, so nothing in this loop
  // may start another look.
  for (int index : world.TargetsNear(here, viewDistance)) {
    const AiTarget& t = world.targets()[static_cast<size_t>(index)];
    Transform* candidate = t.transform.get();
    if (!candidate || !candidate->sceneObject().activeInHierarchy()) continue;
    if (!world.IsHostile(viewer, static_cast<size_t>(index))) continue;
    float d = Vector3::Distance(here, candidate->position());
    bool better = !best || t.priority > bestPriority || (t.priority == bestPriority && d < bestDistance);
    // The sight test runs only for a candidate that would win. Priority 1 at 8 units beats
    // priority 0 at 2, but only if it can be seen; otherwise the nearer one keeps its place.
    if (!better || !CanSee(*candidate, t.aimHeight)) continue;
    best = candidate;
    bestPriority = t.priority;
    bestDistance = d;
  }
  return best;
}

bool AiVision::Alert(Vector3 position) {
  if (!isActiveAndEnabled() || state_ != AiState::Patrol) return false;
  EnterAlert(position);
  // The state is already Alert here, so a callback that alerts this vision again gets false
  // instead of looping.
  alertCallbacks.Invoke();
  return true;
}

void AiVision::EnterAlert(Vector3 position) {
  state_ = AiState::Alert;
  alertPosition_ = position;
  lookingAround_ = false;
  lookedAround_ = 0.0f;
  if (AiMovement* m = Movement()) m->MoveTo(position, m->walkSpeed);
}

void AiVision::Chase(Transform& seen) {
  // Read before the state changes: repeated looks during a chase, or a chase growing out of an
  // alert, must not call the callbacks again.
  bool fromPatrol = state_ == AiState::Patrol;
  state_ = AiState::Chase;
  target_ = Ref<Transform>(seen);
  // Renewed by each look that finds a target, so it holds the last seen place when sight is lost.
  alertPosition_ = seen.position();
  if (AiMovement* m = Movement()) m->MoveTo(alertPosition_, m->runSpeed);
  if (fromPatrol) alertCallbacks.Invoke();
}

void AiVision::BackToPatrol() {
  state_ = AiState::Patrol;
  target_ = nullptr;
  if (AiMovement* m = Movement()) m->ResumePatrol();
}

void AiVision::Look() {
  if (Transform* seen = FindVisibleTarget()) {
    Chase(*seen);
    return;
  }
  // Lost: go and look where it was last seen.
  if (state_ == AiState::Chase) {
    target_ = nullptr;
    EnterAlert(alertPosition_);
  }
}

void AiVision::LookAround(float dt) {
  AiMovement* m = Movement();
  bool standing = !m || m->state() == AiMovement::State::Arrived;
  if (!standing) return;
  if (!lookingAround_) {
    lookingAround_ = true;
    // Taken once per sweep, so each yaw is measured from a fixed heading and the turns do not add
    // up.
    lookBase_ = transform().rotation();
  }
  lookedAround_ += dt;
  // One full sweep to each side over the look-around time.
  float phase = lookAroundTime > 0 ? lookedAround_ / lookAroundTime : 1.0f;
  float yaw = lookAroundAngle * std::sin(phase * 2.0f * Mathf::PI);
  transform().SetRotation(Quaternion::AngleAxis(yaw, Vector3::up()) * lookBase_);
  if (lookedAround_ >= lookAroundTime) {
    transform().SetRotation(lookBase_);
    BackToPatrol();
  }
}

void AiVision::Update() {
  float dt = engine().time().deltaTime;
  nextLook_ -= dt;
  if (nextLook_ <= 0.0f) {
    // Adding the interval keeps the overshoot: at -0.05 with an interval of 0.2, the next look is
    // due in 0.15.
    nextLook_ += Mathf::Max(checkInterval, 0.0f);
    // After a frame longer than the interval the missed looks are dropped, not made up one by one.
    if (nextLook_ <= 0.0f) nextLook_ = 0.0f;
    Look();
  }
  if (state_ == AiState::Alert) LookAround(dt);
}

}  // namespace nox
