#include "game/hud/CameraController.h"

#include "engine/core/TransformWrites.h"
#include "game/flow/LevelManager.h"
#include "game/player/PlayerController.h"

void CameraController::LateUpdate() {
  const nox::Vector3 p = LevelManager::Instance()->player->transform().position();
  // SetPosition's local value, written only when it differs: while the
  // creature stands, the camera under the point keeps its cached pose.
  nox::Transform& point = *follow_point;
  const nox::Vector3 at{p.x, 0.0f, p.z};
  const nox::Transform* parent = point.parent();
  nox::UpdateLocalPosition(point, parent ? parent->InverseTransformPoint(at) : at);
}

void CameraController::VisitFields(nox::FieldVisitor& v) { v.Field("follow_point", follow_point, nox::kFieldRequired); }
