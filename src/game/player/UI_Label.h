#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"

// A text mark placed in the scene (the creature's and the enemies' level
// marks); other components set its text through `tmp`.
class UI_Label : public nox::Behaviour {
 public:
  nox::Ref<nox::Label> tmp;

  void VisitFields(nox::FieldVisitor& v) override;
};
