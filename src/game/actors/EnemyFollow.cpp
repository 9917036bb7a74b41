/*
 * Sends a navigation agent after the player by renewing its destination in each LateUpdate, once
 * the agent is known.
 */
#include "game/actors/EnemyFollow.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/flow/LevelManager.h"
#include "game/player/PlayerController.h"

void EnemyFollow::LateUpdate() {
  if (!agent) {
    // The lookup frame only finds the agent; walking starts with the next.
    agent = GetComponent<nox::NavMeshAgent>();
    engine().log().Error("Test : " + (agent ? agent->ToString() : std::string()));
    return;
  }
  // Repeated in each pass, so disabling or stopping the agent elsewhere lasts only until the next
  // LateUpdate.
  agent->SetEnabled(true);
  agent->SetStopped(false);
  // The level manager and its player must exist by now.
  nox::Vector3 goal = LevelManager::Instance()->player->transform().position();
  goal.y = transform().position().y;
  agent->SetDestination(goal);
}

void EnemyFollow::VisitFields(nox::FieldVisitor& v) { v.Field("agent", agent); }
