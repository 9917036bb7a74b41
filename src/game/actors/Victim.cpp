#include "game/actors/Victim.h"

#include "engine/core/SceneObject.h"

void Victim::OnCapture() {
  captureEvent.Invoke();
  for (const auto& o : enableOnCapture) o->SetActive(true);
}

void Victim::VisitFields(nox::FieldVisitor& v) {
  v.Field("captureEvent", captureEvent);
  v.Field("enableOnCapture", enableOnCapture);
}
