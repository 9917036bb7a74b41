#include "game/combat/Weapon_Base.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "game/actors/PlayerFollower.h"
#include "game/combat/HealthController.h"
#include "game/player/PlayerController.h"

bool Weapon_Base::CanShoot() const { return currentTarget.alive() && OwnerAlive(); }

bool Weapon_Base::OwnerAlive() const {
  const HealthController* o = owner.get();
  return o && o->Alive;
}

void Weapon_Base::MakeShot() {
  HealthController* o = owner.get();
  if (!o || o->Team != 0) return;
  nox::SceneObject& fighter = o->sceneObject();
  if (auto* player = fighter.GetComponent<PlayerController>())
    player->CreateNoise();
  else if (auto* follower = fighter.GetComponent<PlayerFollower>())
    follower->CreateNoise();
}

void Weapon_Base::VisitFields(nox::FieldVisitor& v) {
  v.Field("characterAnimator", characterAnimator);
  v.Field("shootAnimationKey", shootAnimationKey);
  v.Field("owner", owner, nox::kFieldRequired);
}
