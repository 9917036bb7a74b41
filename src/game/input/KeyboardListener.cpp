#include "game/input/KeyboardListener.h"

#include "engine/core/Engine.h"

void KeyboardListener::Update() {
  if (countReactions < 1 || !engine().input().GetKeyDown(keyCode)) return;
  // The press is used up before the actions run, so one that fails part way
  // is not run again by the next press.
  --countReactions;
  actions.Invoke();
}

void KeyboardListener::VisitFields(nox::FieldVisitor& v) {
  v.Field("keyCode", keyCode);  // the key's number in KeyCode
  v.Field("actions", actions);
  v.Field("countReactions", countReactions);
}
