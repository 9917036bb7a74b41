/*
 * Turns a press on the element into a walk order by casting a ray from the main camera and passing
 * the hit point to the player, which ignores it while the creature cannot move.
 */
#include "game/input/TapJoystick.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/flow/LevelManager.h"
#include "game/player/PlayerController.h"

void TapJoystick::Start() { player = LevelManager::Instance()->player; }

void TapJoystick::OnPointerDown(const nox::PointerEventData&) {
  nox::Ref<nox::Camera> camera = nox::Camera::Main(engine());
  const nox::PhysicsWorld* physics = engine().GetSystem<nox::PhysicsWorld>();
  if (!camera || !physics) return;
  nox::Ray ray = camera->ScreenPointToRay(engine().input().mousePosition());
  nox::RaycastHit hit;
  // The pointer ray supplies only the direction; kMaxDistance counts from the camera's own
  // position.
  if (physics->Raycast(camera->transform().position(), ray.direction, kMaxDistance, raycastLayerMask, hit))
    player->SetPoint(hit.point);
}

void TapJoystick::VisitFields(nox::FieldVisitor& v) { v.Field("raycastLayerMask", raycastLayerMask); }
