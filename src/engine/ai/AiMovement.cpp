/*
 * Runs a small state machine over a navigation agent. Patrolling turns to Waiting when the point
 * is reached, and Advance then picks the next point; MoveTo leads through MovingTo to Arrived
 * instead. GoTo gives the agent its speed and destination, and Reached judges the arrival from
 * target_. Pausing is a flag beside the state, so the state survives a pause.
 */
#include "engine/ai/AiMovement.h"

#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Mathf.h"

namespace nox {

void AiMovement::VisitFields(FieldVisitor& v) {
  v.Field("patrolPoints", patrolPoints);
  v.Field("patrolMode", patrolMode);
  v.Field("waitTime", waitTime);
  v.Field("walkSpeed", walkSpeed);
  v.Field("runSpeed", runSpeed);
  v.Field("arriveDistance", arriveDistance);
  v.Field("patrolOnStart", patrolOnStart);
  v.Field("agent", agent);
}

bool AiMovement::Call(std::string_view method, const CallArg&) {
  if (method == "StopMoving") StopMoving();
  else if (method == "Pause") Pause();
  else if (method == "Resume") Resume();
  else if (method == "ResumePatrol") ResumePatrol();
  else return false;
  return true;
}

NavMeshAgent* AiMovement::Agent() {
  if (!agent) agent = GetComponent<NavMeshAgent>();
  return agent.get();
}

void AiMovement::Start() {
  if (patrolOnStart) patrolActive_ = true;
}

void AiMovement::OnEnable() {
  // Walk on with what it was doing when it was switched off.
  if (!paused_ && (state_ == State::Patrolling || state_ == State::MovingTo)) {
    NavMeshAgent* a = Agent();
    // The last GoTo set the agent's speed, so passing it back lets a run go on as a run.
    GoTo(target_, a ? a->speed : walkSpeed);
  }
}

void AiMovement::OnDisable() {
  // A disabled walker must not leave its agent walking on its own.
  if (NavMeshAgent* a = agent.get(); a && a->isActiveAndEnabled()) a->SetStopped(true);
}

void AiMovement::GoTo(Vector3 point, float speed) {
  target_ = point;
  NavMeshAgent* a = Agent();
  if (!a) return;
  a->speed = speed;
  // A walker sent somewhere while paused takes the new speed and destination but stays stopped
  // until Resume.
  if (!paused_) a->SetStopped(false);
  a->SetDestination(point);
}

bool AiMovement::Reached() const {
  const NavMeshAgent* a = agent.get();
  if (!a || !a->isOnNavMesh()) return false;
  Vector3 p = a->transform().position();
  // Height is left out, so a point above or below the agent's origin can still be reached.
  float flat = Vector3::Distance({p.x, 0, p.z}, {target_.x, 0, target_.z});
  if (flat <= arriveDistance) return true;
  // Must come before the hasPath test: a path still being worked out would otherwise pass for an
  // arrival.
  if (a->pathPending()) return false;
  // A point off the mesh or out of reach ends where the agent can get to.
  if (!a->hasPath()) return true;
  // With arriveDistance 0.3 and a stoppingDistance of 1, the agent may halt 0.9 short; the larger
  // of the two accepts that.
  return a->remainingDistance() <= Mathf::Max(arriveDistance, a->stoppingDistance);
}

void AiMovement::ResumePatrol() {
  patrolActive_ = true;
  // Idle with patrolActive_ set is what makes Update head for the point at index_ again.
  state_ = State::Idle;
}

void AiMovement::MoveTo(Vector3 point, float speed) {
  patrolActive_ = false;
  state_ = State::MovingTo;
  GoTo(point, speed);
}

void AiMovement::StopMoving() {
  patrolActive_ = false;
  state_ = State::Idle;
  NavMeshAgent* a = agent.get();
  if (!a || !a->isActiveAndEnabled()) return;
  a->SetStopped(true);
  a->ResetPath();
  a->SetVelocity(Vector3::zero());
}

void AiMovement::Pause() {
  paused_ = true;
  if (NavMeshAgent* a = agent.get(); a && a->isActiveAndEnabled()) a->SetStopped(true);
}

void AiMovement::Resume() {
  paused_ = false;
  // After a StopMoving during the pause the state is Idle, and the agent stays stopped.
  if (NavMeshAgent* a = agent.get(); a && a->isActiveAndEnabled() && state_ != State::Idle) a->SetStopped(false);
}

void AiMovement::Advance() {
  int count = static_cast<int>(patrolPoints.size());
  if (count == 0) {
    state_ = State::Idle;
    return;
  }
  int next = index_ + direction_;
  if (next >= count || next < 0) {
    switch (patrolMode) {
      case PatrolMode::Once:
        state_ = State::Finished;
        patrolActive_ = false;
        return;
      case PatrolMode::Loop:
        next = 0;
        break;
      case PatrolMode::PingPong:
        direction_ = -direction_;
        // With three points, going on from index 2 gives 3, so the direction turns to -1 and next
        // becomes 1. A single point is its own neighbour, hence 0.
        next = count > 1 ? index_ + direction_ : 0;
        break;
    }
  }
  index_ = next;
  state_ = State::Patrolling;
  GoTo(patrolPoints[static_cast<size_t>(index_)], walkSpeed);
}

void AiMovement::Update() {
  // A pause also holds waitLeft_, so the wait at a point goes on where it left off.
  if (paused_ || !Agent()) return;
  if (patrolActive_ && state_ == State::Idle && !patrolPoints.empty()) {
    // index_ is kept between walks, while the public patrolPoints may have become shorter.
    index_ = Mathf::Clamp(index_, 0, static_cast<int>(patrolPoints.size()) - 1);
    state_ = State::Patrolling;
    GoTo(patrolPoints[static_cast<size_t>(index_)], walkSpeed);
    return;
  }
  switch (state_) {
    case State::Patrolling:
      if (Reached()) {
        state_ = State::Waiting;
        waitLeft_ = waitTime;
      }
      break;
    case State::Waiting:
      waitLeft_ -= engine().time().deltaTime;
      if (waitLeft_ <= 0.0f) Advance();
      break;
    case State::MovingTo:
      if (Reached()) state_ = State::Arrived;
      break;
    default:
      break;
  }
}

}  // namespace nox
