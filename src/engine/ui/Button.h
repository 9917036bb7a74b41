#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Callbacks.h"

namespace nox {

// A pressable element: a pointer that goes down on it and comes up over it
// again invokes onClick (while interactable). Needs a Graphic on its object
// (or a child) to catch the pointer.
class Button : public Behaviour {
 public:
  EventList onClick;
  bool interactable = true;

  bool pressed() const { return pressed_; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnDisable() override { pressed_ = false; }
  void VisitFields(FieldVisitor& v) override;
  bool Call(std::string_view method, const CallArg& arg) override;

 private:
  bool pressed_ = false;
};

}  // namespace nox
