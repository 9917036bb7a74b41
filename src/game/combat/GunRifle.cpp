#include "game/combat/GunRifle.h"

void GunRifle::ResetCooldown() {
  // A disabled rifle only drops its routine: starting one here would fire
  // while disabled, and the next enabling would start a second one beside it.
  if (isActiveAndEnabled()) {
    RestartBursts();
  } else {
    StopRoutine(bursts_);
    bursts_ = {};
  }
}

void GunRifle::OnEnable() { RestartBursts(); }

void GunRifle::OnDisable() {
  StopRoutine(bursts_);
  bursts_ = {};
}

void GunRifle::RestartBursts() {
  StopRoutine(bursts_);
  bursts_ = StartRoutine(BurstRoutine());
}

nox::Routine GunRifle::BurstRoutine() {
  for (;;) {
    co_await nox::WaitForSeconds{burstCooldown};
    for (int32_t slot = 0; slot < burstCount; ++slot) {
      // Nothing can give the rifle a target between two slots without a
      // wait, so the first empty slot skips all the rest of the burst.
      if (!CanShoot()) break;
      Shoot();
      co_await nox::WaitForSeconds{shootCooldown};
    }
  }
}

void GunRifle::VisitFields(nox::FieldVisitor& v) {
  Gun::VisitFields(v);
  v.Field("burstCount", burstCount);
  v.Field("burstCooldown", burstCooldown);
}
