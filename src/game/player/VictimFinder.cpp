/*
 * Turns trigger contacts into capture attempts: both events take the same path, and TryCapture
 * decides whether anything is captured. The stay event repeats the offer, so an enemy refused on
 * entry can still be taken later without leaving the volume.
 */
#include "game/player/VictimFinder.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/actors/EnemyController.h"
#include "game/player/PlayerController.h"

void VictimFinder::OnTriggerEnter(nox::Collider& other) { Offer(other); }

void VictimFinder::OnTriggerStay(nox::Collider& other) { Offer(other); }

void VictimFinder::Offer(nox::Collider& other) {
  if (auto* enemy = other.sceneObject().GetComponent<EnemyController>()) playerController->TryCapture(*enemy);
}

void VictimFinder::VisitFields(nox::FieldVisitor& v) { v.Field("playerController", playerController, nox::kFieldRequired); }
