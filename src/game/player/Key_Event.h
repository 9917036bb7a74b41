#pragma once
#include <string>

#include "engine/core/Callbacks.h"
#include "engine/core/FieldVisitor.h"

// One named entry of an animation-event relay.
struct Key_Event {
  std::string eventName = "event";
  nox::EventList callback;

  void VisitFields(nox::FieldVisitor& v) {
    v.Field("eventName", eventName);
    v.Field("callback", callback);
  }
};
