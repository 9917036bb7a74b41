#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/navigation/NavMeshAgent.h"

namespace nox {

// Once: the route is walked one time and the walker stays at its end.
// Loop: after the last point it goes on with the first. PingPong: back and
// forth along the route.
enum class PatrolMode { Once = 0, Loop = 1, PingPong = 2 };

// Walks its object's navigation agent along a patrol route, waiting at each
// point, or to a single point asked for by the vision (alert and chase).
class AiMovement final : public Behaviour {
 public:
  enum class State { Idle, Patrolling, Waiting, MovingTo, Arrived, Finished };

  // Design values.
  std::vector<Vector3> patrolPoints;
  PatrolMode patrolMode = PatrolMode::Loop;
  float waitTime = 1.0f;        // seconds at each route point
  float walkSpeed = 2.0f;       // patrol and alert speed
  float runSpeed = 4.0f;        // chase speed
  float arriveDistance = 0.3f;  // a point this close counts as reached
  bool patrolOnStart = true;
  Ref<NavMeshAgent> agent;      // found on the object when empty

  void VisitFields(FieldVisitor& v) override;
  bool Call(std::string_view method, const CallArg& arg) override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

  void AddPatrolPoint(Vector3 point) { patrolPoints.push_back(point); }
  // Walks the route on from the point it was heading for.
  void ResumePatrol();
  // Leaves the route (it is kept) and walks to `point` at `speed`.
  void MoveTo(Vector3 point, float speed);
  // Stands still at once: no velocity and no path kept. Patrol stops too.
  void StopMoving();
  // Holds where it is, braking; Resume walks on with what it was doing.
  void Pause();
  void Resume();

  State state() const { return state_; }
  bool isPaused() const { return paused_; }
  int currentPoint() const { return index_; }
  Vector3 target() const { return target_; }

 private:
  NavMeshAgent* Agent();
  void GoTo(Vector3 point, float speed);
  bool Reached() const;
  void Advance();

  State state_ = State::Idle;
  bool patrolActive_ = false;
  bool paused_ = false;
  int index_ = 0;
  int direction_ = 1;
  float waitLeft_ = 0.0f;
  Vector3 target_{};
};

}  // namespace nox
