/*
 * Runs the launcher's throwing as one endless routine, whose handle is kept so that disabling or a
 * reset can stop it. The routine waits frame by frame for a target, throws, then sleeps for the
 * interval. A throw copies the template, places and launches the copy, and only then names its
 * owner and plays the flash and animation.
 */
#include "game/combat/GrenadeWeapon.h"

#include <cstdio>

#include "engine/animation/Animator.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/MissingReferenceError.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/Grenade.h"
#include "game/combat/HealthController.h"

void GrenadeWeapon::Awake() {
  if (cooldown > 0.0f) return;
  char interval[32];
  std::snprintf(interval, sizeof interval, "%g", static_cast<double>(cooldown));
  // The 0.5 in this text is typed by hand and has to follow kShortestCooldown.
  engine().log().Warning("GrenadeWeapon on '" + sceneObject().name + "': cooldown " + interval +
                         " is not above 0; it throws at most every 0.5 s");
}

void GrenadeWeapon::OnEnable() { throwing_ = StartRoutine(Throwing()); }

void GrenadeWeapon::OnDisable() {
  StopRoutine(throwing_);
  throwing_ = {};
}

void GrenadeWeapon::ResetCooldown() {
  // The old routine is stopped first, so two never throw side by side.
  StopRoutine(throwing_);
  throwing_ = {};
  // The throwing belongs to an enabled launcher; enabling it starts it again.
  if (isActiveAndEnabled()) throwing_ = StartRoutine(Throwing());
}

nox::Routine GrenadeWeapon::Throwing() {
  for (;;) {
    if (!currentTarget) {
      // This wait hands control back to the engine; without it the loop would spin within one
      // frame for want of a target.
      co_await nox::WaitForEndOfFrame{};
      continue;
    }
    Throw();
    // The interval is read after each throw, so a changed cooldown applies from the next wait.
    co_await nox::WaitForSeconds{ThrowInterval()};
  }
}

void GrenadeWeapon::Throw() {
  HealthController* target = currentTarget.get();
  if (!target) return;
  if (!grenadeTemplate) throw nox::MissingReferenceError("GrenadeWeapon on '" + sceneObject().name + "' has no grenadeTemplate");
  const nox::Vector3 at = shootPoint->position();
  nox::SceneObject& copy = grenadeTemplate->Instantiate(engine());
  copy.transform().SetPosition(at);
  Grenade* grenade = copy.GetComponent<Grenade>();
  if (!grenade) {
    engine().Destroy(copy);
    throw nox::MissingReferenceError("grenadeTemplate '" + grenadeTemplate.path() + "' of '" + sceneObject().name +
                                     "' has no Grenade on its root");
  }
  try {
    // The arc starts at the copy's own transform, so its position has to be set before this call.
    grenade->MakeShot(grenade->transform(), target->transform());
  } catch (const nox::MissingReferenceError&) {
    // A grenade that cannot fly (no body, no level manager) is not left lying about.
    engine().Destroy(copy);
    throw;
  }
  // The explosion reads the owner when it goes off, to spare that team, so it is set as soon as
  // the launch succeeds.
  grenade->owner = owner;
  if (muzzleFlash) muzzleFlash->Play();
  if (characterAnimator) characterAnimator->SetTrigger(shootAnimationKey);
  MakeShot();
}

void GrenadeWeapon::VisitFields(nox::FieldVisitor& v) {
  Weapon_Base::VisitFields(v);
  v.Field("grenadeTemplate", grenadeTemplate, nox::kFieldRequired);
  v.Field("shootPoint", shootPoint, nox::kFieldRequired);
  v.Field("muzzleFlash", muzzleFlash);
  v.Field("cooldown", cooldown);
}
