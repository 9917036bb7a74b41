#pragma once
#include <cstdint>

#include "engine/core/Routine.h"
#include "game/combat/Gun.h"

// A gun that fires in bursts from a timed routine: a `burstCooldown` pause,
// then up to `burstCount` shots `shootCooldown` apart. A slot without a
// target ends the burst at once. The routine runs while the rifle is enabled.
class GunRifle : public Gun {
 public:
  // Abandons the running burst; the next one starts after a full pause.
  void ResetCooldown() override;

  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(nox::FieldVisitor& v) override;

 protected:
  // The rifle fires from its burst routine only.
  void ShootBehavior() override {}

 private:
  nox::Routine BurstRoutine();
  void RestartBursts();

  int32_t burstCount = 5;
  float burstCooldown = 5.0f;
  nox::RoutineHandle bursts_;
};
