#include "game/actors/Victim.h"

#include "engine/core/SceneObject.h"

void Victim::OnCapture() {
  captureEvent.Invoke();
  // An object the level has removed since is skipped: the capture that calls
  // this must go on.
  for (const auto& o : enableOnCapture)
    if (o) o->SetActive(true);
}

void Victim::VisitFields(nox::FieldVisitor& v) {
  v.Field("captureEvent", captureEvent);
  v.Field("enableOnCapture", enableOnCapture);
}
