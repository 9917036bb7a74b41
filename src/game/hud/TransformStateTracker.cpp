/*
 * Each lifecycle callback invokes its own event list, and VisitFields exposes the three lists
 * under their member names.
 */
#include "game/hud/TransformStateTracker.h"

void TransformStateTracker::OnEnable() { OnEnableEvent.Invoke(); }

void TransformStateTracker::OnDisable() { OnDisableEvent.Invoke(); }

void TransformStateTracker::OnDestroy() { OnDestroyEvent.Invoke(); }

void TransformStateTracker::VisitFields(nox::FieldVisitor& v) {
  v.Field("OnEnableEvent", OnEnableEvent);
  v.Field("OnDisableEvent", OnDisableEvent);
  v.Field("OnDestroyEvent", OnDestroyEvent);
}
