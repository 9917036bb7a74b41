#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Callbacks.h"
#include "engine/core/FieldVisitor.h"

// Relays its object's enable, disable and destroy events to event lists set
// in the assets or filled at run time.
class TransformStateTracker : public nox::Behaviour {
 public:
  nox::EventList OnEnableEvent;
  nox::EventList OnDisableEvent;
  nox::EventList OnDestroyEvent;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void VisitFields(nox::FieldVisitor& v) override;
};
