#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Callbacks.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/KeyCode.h"

// Invokes `actions` when `keyCode` goes down, for the first `countReactions`
// presses; then it stays silent. A count of 0 or less answers none.
class KeyboardListener : public nox::Behaviour {
 public:
  nox::KeyCode keyCode = nox::KeyCode::None;
  nox::EventList actions;
  int countReactions = 1;

  void Update() override;
  void VisitFields(nox::FieldVisitor& v) override;
};
