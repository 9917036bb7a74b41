#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

// Shows the HUD's death notice while the level's creature is dead, so the
// player sees why the level is about to load again.
class UI_DeathNotice : public nox::Behaviour {
 public:
  void Start() override;
  void Update() override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  nox::Ref<nox::SceneObject> notice;
};
