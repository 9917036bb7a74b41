#pragma once
#include <string>

#include "engine/ai/AiVision.h"
#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/navigation/NavMeshAgent.h"

namespace nox {

// Drives the animator's parameters from how fast the agent walks and what
// the vision is doing. A parameter whose name is empty is left alone.
class AiAnimation final : public Behaviour {
 public:
  // Design values.
  Ref<Animator> animator;      // found on the object or below when empty
  Ref<NavMeshAgent> agent;     // found on the object when empty
  Ref<AiVision> vision;        // found on the object when empty
  std::string movingParameter = "movement";  // bool: walking faster than movingThreshold
  std::string speedParameter;                // float: walking speed
  std::string alertParameter;                // bool: alerted
  std::string chaseParameter;                // bool: chasing
  float movingThreshold = 0.1f;

  void VisitFields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

 private:
  void SetBool(Animator& a, const std::string& name, bool value, int& last);

  int lastMoving_ = -1;  // -1: not yet written
  int lastAlert_ = -1;
  int lastChase_ = -1;
};

}  // namespace nox
