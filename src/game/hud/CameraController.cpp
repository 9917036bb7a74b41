#include "game/hud/CameraController.h"

#include "game/flow/LevelManager.h"
#include "game/player/PlayerController.h"

void CameraController::LateUpdate() {
  const nox::Vector3 p = LevelManager::Instance()->player->transform().position();
  follow_point->SetPosition({p.x, 0.0f, p.z});
}

void CameraController::VisitFields(nox::FieldVisitor& v) { v.Field("follow_point", follow_point, nox::kFieldRequired); }
