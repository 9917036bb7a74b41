#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

namespace nox {
class NavMeshAgent;
}

// Walks its object's navigation agent to the player creature after every
// frame, keeping its own height as the destination's.
class EnemyFollow : public nox::Behaviour {
 public:
  void LateUpdate() override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  nox::Ref<nox::NavMeshAgent> agent;
};
