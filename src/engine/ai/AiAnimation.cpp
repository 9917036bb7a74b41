/*
 * Feeds an animator once a frame from two sources, the agent's velocity and the vision's state.
 * Start fills in references the design left empty; Update then derives moving, alert and chase
 * flags and passes them through SetBool, which remembers the value last written for each. Without
 * an agent the speed is 0, and without a vision the state counts as Patrol.
 */
#include "engine/ai/AiAnimation.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/SceneObject.h"

namespace nox {

void AiAnimation::VisitFields(FieldVisitor& v) {
  v.Field("animator", animator);
  v.Field("agent", agent);
  v.Field("vision", vision);
  v.Field("movingParameter", movingParameter);
  v.Field("speedParameter", speedParameter);
  v.Field("alertParameter", alertParameter);
  v.Field("chaseParameter", chaseParameter);
  v.Field("movingThreshold", movingThreshold);
}

void AiAnimation::Start() {
  if (!animator) animator = sceneObject().GetComponentInChildren<Animator>();
  if (!agent) agent = GetComponent<NavMeshAgent>();
  if (!vision) vision = GetComponent<AiVision>();
}

// `last` begins at -1, which equals neither 0 nor 1, so the first call writes even a false.
void AiAnimation::SetBool(Animator& a, const std::string& name, bool value, int& last) {
  // Written on change only, so other writers of the same parameter are not overridden every frame.
  if (name.empty() || last == static_cast<int>(value)) return;
  last = static_cast<int>(value);
  a.SetBool(name, value);
}

void AiAnimation::Update() {
  Animator* a = animator.get();
  if (!a) return;
  const NavMeshAgent* nav = agent.get();
  float speed = nav ? nav->velocity().magnitude() : 0.0f;
  SetBool(*a, movingParameter, speed > movingThreshold, lastMoving_);
  if (!speedParameter.empty()) a->SetFloat(speedParameter, speed);
  const AiVision* v = vision.get();
  AiState state = v ? v->state() : AiState::Patrol;
  SetBool(*a, alertParameter, state == AiState::Alert, lastAlert_);
  SetBool(*a, chaseParameter, state == AiState::Chase, lastChase_);
}

}  // namespace nox
