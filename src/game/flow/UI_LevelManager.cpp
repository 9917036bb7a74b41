#include "game/flow/UI_LevelManager.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"

nox::Ref<UI_LevelManager> UI_LevelManager::instance;

void UI_LevelManager::Awake() {
  // The registered switch keeps serving; a newcomer removes itself alone.
  if (instance) {
    SetEnabled(false);
    engine().Destroy(*this);
    return;
  }
  instance = this;
}

// Each switch clears the other mode's trigger first, so two switches in one
// frame leave only the last one pending.
void UI_LevelManager::ActivateVictimMode() {
  modesAnimator->ResetTrigger("free_mode");
  modesAnimator->SetTrigger("victim_mode");
}

void UI_LevelManager::ActivateFreeMode() {
  modesAnimator->ResetTrigger("victim_mode");
  modesAnimator->SetTrigger("free_mode");
}

void UI_LevelManager::VisitFields(nox::FieldVisitor& v) { v.Field("modesAnimator", modesAnimator, nox::kFieldRequired); }
