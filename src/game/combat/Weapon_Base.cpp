#include "game/combat/Weapon_Base.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "game/actors/PlayerFollower.h"
#include "game/combat/HealthController.h"
#include "game/player/PlayerController.h"

namespace {

// Makes the noise of the fighter component `Noisy` on `fighter`, if it carries one.
template <class Noisy>
bool CreateNoiseOf(nox::SceneObject& fighter) {
  Noisy* noisy = fighter.GetComponent<Noisy>();
  if (!noisy) return false;
  noisy->CreateNoise();
  return true;
}

}  // namespace

bool Weapon_Base::CanShoot() const { return currentTarget.alive() && OwnerAlive(); }

bool Weapon_Base::OwnerAlive() const { return !owner.destroyed() && owner->Alive; }

void Weapon_Base::MakeShot() {
  HealthController* o = owner.get();
  if (!o || o->Team != 0) return;
  // Only the fighters of the player's side that have a noise of their own
  // alert the enemies; a possessed host's health component has none.
  nox::SceneObject& fighter = o->sceneObject();
  if (!CreateNoiseOf<PlayerController>(fighter)) CreateNoiseOf<PlayerFollower>(fighter);
}

void Weapon_Base::VisitFields(nox::FieldVisitor& v) {
  v.Field("characterAnimator", characterAnimator);
  v.Field("shootAnimationKey", shootAnimationKey);
  v.Field("owner", owner, nox::kFieldRequired);
}
