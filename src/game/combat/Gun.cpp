#include "game/combat/Gun.h"

#include <typeinfo>

#include "engine/animation/Animator.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/MissingReferenceError.h"
#include "engine/core/Transform.h"
#include "game/combat/Bolt.h"
#include "game/combat/HealthController.h"

void Gun::ResetCooldown() { currentShootTime = shootCooldown; }

void Gun::Update() { ShootBehavior(); }

void Gun::ShootBehavior() {
  // A dead owner's timer stops with it, and so does a gone one's (a host's
  // health removed when it became a follower), without an error each frame.
  if (!OwnerAlive()) return;
  currentShootTime += engine().time().deltaTime;
  if (currentShootTime > shootCooldown && CanShoot()) {
    currentShootTime = 0.0f;
    Shoot();
  }
}

void Gun::Shoot() {
  // Everything the shot needs is read before the bolt exists, so a missing
  // reference leaves no stray copy behind.
  if (!boltTemplate) nox::ThrowMissingReference(typeid(nox::Template));
  const nox::Vector3 from = muzzlePoint->position();
  const nox::Vector3 to = aimPoint->position();
  HealthController& shooter = *owner;

  nox::SceneObject& copy = boltTemplate->Instantiate(engine(), from, nox::Quaternion::LookRotation(to - from));
  Bolt* bolt = copy.GetComponent<Bolt>();
  if (!bolt) {
    // Nothing would ever remove a copy that is not a bolt.
    engine().Destroy(copy);
    throw nox::MissingReferenceError("boltTemplate " + boltTemplate.path() + " has no Bolt on its root object");
  }
  bolt->team = shooter.Team;
  bolt->shooter = &shooter.sceneObject();
  if (nox::Animator* animator = characterAnimator.get()) animator->SetTrigger(shootAnimationKey);
  MakeShot();
}

void Gun::VisitFields(nox::FieldVisitor& v) {
  Weapon_Base::VisitFields(v);
  v.Field("muzzlePoint", muzzlePoint, nox::kFieldRequired);
  v.Field("aimPoint", aimPoint, nox::kFieldRequired);
  v.Field("shootCooldown", shootCooldown);
  v.Field("boltTemplate", boltTemplate, nox::kFieldRequired);
}
