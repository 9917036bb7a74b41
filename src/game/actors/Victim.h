#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Callbacks.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

namespace nox {
class SceneObject;
}

// Marks a capturable enemy and runs the level's own reactions to its
// capture. Trigger zones recognise the possessed host by it.
class Victim : public nox::Behaviour {
 public:
  // Raises the capture event and switches on the listed objects.
  void OnCapture();

  void VisitFields(nox::FieldVisitor& v) override;

 private:
  nox::EventList captureEvent;
  std::vector<nox::Ref<nox::SceneObject>> enableOnCapture;
};
