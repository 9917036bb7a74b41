#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

class PlayerController;

// The creature's capture volume: offers every enemy that enters it, or stays
// in it, to the creature.
class VictimFinder : public nox::Behaviour {
 public:
  void OnTriggerEnter(nox::Collider& other) override;
  void OnTriggerStay(nox::Collider& other) override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  void Offer(nox::Collider& other);

  nox::Ref<PlayerController> playerController;
};
