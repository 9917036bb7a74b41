#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Callbacks.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

class Victim;

// A trigger volume of the level that fires its event list once, the first
// time the player creature walks in inside the right body: inside the host
// marked `targetVictim`, or, with none set, without a host (or inside a host
// that carries no Victim marker).
class TriggerZone : public nox::Behaviour {
 public:
  // True once the zone has fired.
  bool isReady() const { return ready; }

  void OnTriggerEnter(nox::Collider& other) override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  nox::EventList triggerEvent;
  bool disableOnTrigger = true;
  nox::Ref<Victim> targetVictim;
  bool ready = false;
};
