#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// Keeps its scene object (with the scene loader and loading screen beneath
// it) alive for the whole run and asks for 60 frames per second.
class GameManager : public nox::Behaviour {
 public:
  static const nox::Ref<GameManager>& Instance() { return instance; }

  void Awake() override;

 private:
  static nox::Ref<GameManager> instance;
};
