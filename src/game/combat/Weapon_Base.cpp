#include "game/combat/Weapon_Base.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "game/combat/HealthController.h"
#include "game/player/PlayerController.h"

bool Weapon_Base::CanShoot() const { return currentTarget.alive() && owner->Alive; }

void Weapon_Base::MakeShot() {
  HealthController* o = owner.get();
  if (!o || o->Team != 0) return;
  if (auto* player = o->sceneObject().GetComponent<PlayerController>()) player->CreateNoise();
}

void Weapon_Base::VisitFields(nox::FieldVisitor& v) {
  v.Field("characterAnimator", characterAnimator);
  v.Field("shootAnimationKey", shootAnimationKey);
  v.Field("owner", owner, nox::kFieldRequired);
}
