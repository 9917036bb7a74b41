#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Transform.h"
#include "game/player/Key_Event.h"

// Receives named animation events from clips played on its object and
// invokes every entry registered for that name.
class AnimatorListener : public nox::Behaviour {
 public:
  std::vector<Key_Event> events;

  void OnAnimationEvent(const std::string& eventName);
  // Detaches `obj` from its parent, keeping its world position.
  void SetParentNull(nox::Transform* obj);

  bool Call(std::string_view method, const nox::CallArg& arg) override;
  void VisitFields(nox::FieldVisitor& v) override;
};
