/*
 * Checks who entered and which body they occupy, then runs the event list a single time. An entry
 * that fails either check leaves the zone armed for a later one.
 */
#include "game/combat/TriggerZone.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/actors/Victim.h"
#include "game/player/PlayerController.h"

void TriggerZone::OnTriggerEnter(nox::Collider& other) {
  const PlayerController* creature = other.sceneObject().GetComponent<PlayerController>();
  if (!creature) return;
  // Compared by target: an empty and a destroyed marker both read as none.
  if (creature->Victim().get() != targetVictim.get()) return;
  if (ready) return;
  // Set before the events run, so an event that leads back here cannot fire them again.
  ready = true;
  triggerEvent.Invoke();
  if (disableOnTrigger) sceneObject().SetActive(false);
}

void TriggerZone::VisitFields(nox::FieldVisitor& v) {
  v.Field("triggerEvent", triggerEvent);
  v.Field("disableOnTrigger", disableOnTrigger);
  v.Field("targetVictim", targetVictim);
}
