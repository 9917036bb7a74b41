#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

namespace nox {
class Animator;
}

// Switches the HUD between its free mode and its possession mode.
class UI_LevelManager : public nox::Behaviour {
 public:
  static const nox::Ref<UI_LevelManager>& Instance() { return instance; }

  nox::Ref<nox::Animator> modesAnimator;

  void ActivateVictimMode();
  void ActivateFreeMode();

  void Awake() override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  static nox::Ref<UI_LevelManager> instance;
};
