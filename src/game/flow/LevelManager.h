#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Callbacks.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

class PlayerController;

// The level's root: the player creature, the boss camera, the rule for
// released hosts, and the owner of delayed actions. Actions parked here run
// on this component's routines, so they outlive the component that asked for
// them and end, unrun, with the level.
class LevelManager : public nox::Behaviour {
 public:

  // The registered manager; empty before one is created and after it is gone.
  static const nox::Ref<LevelManager>& Instance() { return instance; }

  nox::Ref<PlayerController> player;
  nox::Ref<nox::SceneObject> bossCamera;
  bool absorbVictim = true;

  // Runs `action` once, `time` seconds of game time from now; ignored for
  // a time of zero or less or NaN, and for an empty action.
  void StartTimer(float time, nox::Action action);
  // Runs `action` once at the end of this frame, after drawing.
  void StartTimerForEndOfFrame(nox::Action action);

  void Awake() override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  nox::Routine DelayRoutine(float time, nox::Action action);
  nox::Routine EndOfFrameRoutine(nox::Action action);

  static nox::Ref<LevelManager> instance;
};
