#include "game/actors/EnemyFollow.h"

#include "engine/navigation/NavMeshAgent.h"

void EnemyFollow::LateUpdate() {}

void EnemyFollow::VisitFields(nox::FieldVisitor& v) { v.Field("agent", agent); }
