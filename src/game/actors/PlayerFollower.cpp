/*
 * Drives a follower through its navigation agent, with the "movement" animator flag as the record
 * of whether it is walking. Update first settles kept health, then lets HasAttackTarget fight or
 * hunt, and only without a target follows the player while the joystick is active. Events from the
 * subscribed health component are passed on to FighterBody for the damage and death reactions.
 */
#include "game/actors/PlayerFollower.h"

#include "engine/ai/NoiseSource.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/actors/FighterBody.h"
#include "game/combat/HealthController.h"
#include "game/combat/TargetFinder.h"
#include "game/combat/Weapon_Base.h"
#include "game/core/Transform_Extension.h"
#include "game/flow/LevelManager.h"
#include "game/player/MotionCapturer.h"
#include "game/player/PlayerController.h"

using nox::Vector3;

namespace {
PlayerController& Player() { return *LevelManager::Instance()->player; }
}  // namespace

void PlayerFollower::Start() {
  if (!agent) agent = GetComponent<nox::NavMeshAgent>();
  HealthController& hc = *healthController;
  // The callbacks hold a reference, so an event raised after the follower is gone does nothing.
  nox::Ref<PlayerFollower> self(this);
  // Remembered apart from healthController, which is public and may point elsewhere by the time
  // OnDestroy unsubscribes.
  subscribedHealth_ = &hc;
  deathSub_ = hc.OnDeath += [self] {
    if (PlayerFollower* f = self.get()) f->OnDeathReaction();
  };
  damageSub_ = hc.OnDamage += [self](float damage, Vector3 hitPoint) {
    if (PlayerFollower* f = self.get()) f->OnDamage(damage, hitPoint);
  };
  if (hc.started()) RestoreKeptHealth();
}

void PlayerFollower::OnDestroy() {
  if (HealthController* hc = subscribedHealth_.get()) {
    hc->OnDeath.Unsubscribe(deathSub_);
    hc->OnDamage.Unsubscribe(damageSub_);
  }
}

// The values are written at once, and again in later steps until the health component has started,
// so its start cannot undo them.
void PlayerFollower::KeepHealth(float maxHealth, float health) {
  keepHealth_ = true;
  keptMaxHealth_ = maxHealth;
  keptHealth_ = health;
  RestoreKeptHealth();
}

void PlayerFollower::RestoreKeptHealth() {
  HealthController& hc = *healthController;
  hc.MaxHealth = keptMaxHealth_;
  hc.Health = keptHealth_;
  // Once the health component has run its start step nothing refills it.
  if (hc.started()) keepHealth_ = false;
}

// A physics step can come before the next Update, so both put the health back.
void PlayerFollower::FixedUpdate() {
  if (keepHealth_) RestoreKeptHealth();
}

void PlayerFollower::Update() {
  if (keepHealth_) RestoreKeptHealth();
  nox::NavMeshAgent* a = agent.get();
  if (!a) return;
  // Comes before the joystick is looked at, so a target takes precedence over following.
  if (HasAttackTarget()) return;
  const bool steered = Player().active_joystick;
  const bool moving = animator->GetBool("movement");
  if (steered) {
    // A spot is drawn only on the change from standing to walking; a follower that comes straight
    // from hunting is already moving and keeps its old spot.
    if (!moving) {
      animator->SetBool("movement", true);
      ChooseSpot();
    }
    a->SetStopped(false);
    a->SetDestination(Player().transform().position() + follow_offset);
  } else if (moving) {
    // Also ends a hunt that has no target left, since hunting leaves the flag set.
    animator->SetBool("movement", false);
    a->SetStopped(true);
  }
}

void PlayerFollower::ChooseSpot() {
  nox::Random& random = engine().random();
  const nox::Vector2 c = random.insideUnitCircle();
  const float r1 = random.Range(playerOffsetRange.x, playerOffsetRange.y);
  const float r2 = random.Range(playerOffsetRange.x, playerOffsetRange.y);
  // With c = (0.6, 0.8), r1 = 2 and r2 = 3 the offset becomes (1.2, 0, 2.4).
  follow_offset = {c.x * r1, 0.0f, c.y * r2};
}

bool PlayerFollower::HasAttackTarget() {
  TargetFinder* finder = targetFinder.get();
  // Without a finder the follower neither fights nor hunts.
  if (!finder) return false;
  if (HealthController* target = finder->weapon->currentTarget.get()) {
    // A target straight above or below leaves the rotation as it is.
    Transform_Extension::Rotate_LookTargetXZ(transform(), target->transform());
    if (animator->GetBool("movement")) {
      animator->SetBool("movement", false);
      agent->SetStopped(true);
    }
    return true;
  }
  nox::Transform* nearest = Player().GetNearestTargetFrom(transform().position()).get();
  if (!nearest) return false;
  if (!animator->GetBool("movement")) animator->SetBool("movement", true);
  agent->SetStopped(false);
  agent->SetDestination(nearest->position());
  return true;
}

// Unlike HasAttackTarget, this only looks and changes nothing.
bool PlayerFollower::Fighting() const {
  const TargetFinder* finder = targetFinder.get();
  const Weapon_Base* weapon = finder ? finder->weapon.get() : nullptr;
  return weapon && weapon->currentTarget;
}

namespace {
// The creature's sphere (0.4) and the follower's capsule (0.35) do not meet beyond this.
constexpr float kClearOfCreature = 0.8f;
}  // namespace

void PlayerFollower::TeleportToPlayer() {
  const nox::Vector2 c = engine().random().insideUnitCircle();
  follow_offset = {c.x, 0.0f, c.y};
  // Never on the creature: a kinematic capsule made inside its dynamic body
  // throws the creature tens of units away in one step. Spots nearer than the
  // clearance move out along their direction (straight behind for the centre).
  const float d = follow_offset.magnitude();
  // An offset of (0.3, 0, 0.4) is 0.5 long, so it is scaled by 1.6 to (0.48, 0, 0.64), which is
  // 0.8 long. A length of 1e-4 or less gives no usable direction to scale, so the player's
  // backward direction is taken instead.
  if (d < kClearOfCreature)
    follow_offset = d > 1e-4f ? follow_offset * (kClearOfCreature / d) : Player().transform().forward() * -kClearOfCreature;
  // The player's forward may be tilted; this keeps the spot at the player's height.
  follow_offset.y = 0.0f;
  const Vector3 spot = Player().transform().position() + follow_offset;
  transform().SetPosition(spot);
  agent->Warp(spot);
}

void PlayerFollower::CreateNoise() {
  if (nox::NoiseSource* n = noiseSource.get()) n->MakeNoise();
}

nox::Ref<nox::Transform> PlayerFollower::NearestBone(Vector3 point) const {
  return FighterBody::NearestBone(*animator, point);
}

void PlayerFollower::OnDamage(float, Vector3 hitPoint) {
  FighterBody::Damage(*animator, healthController->Alive, bloodTemplate, hitPoint);
}

void PlayerFollower::OnDeathReaction() { FighterBody::Death(*animator); }

void PlayerFollower::VisitFields(nox::FieldVisitor& v) {
  v.Field("animator", animator, nox::kFieldRequired);
  v.Field("visualContainer", visualContainer, nox::kFieldRequired);
  v.Field("agent", agent, nox::kFieldRequired);
  v.Field("healthController", healthController, nox::kFieldRequired);
  v.Field("motionCapturer", motionCapturer, nox::kFieldRequired);
  v.Field("targetFinder", targetFinder);
  v.Field("noiseSource", noiseSource);
  v.Field("bloodTemplate", bloodTemplate);
  v.Field("playerOffsetRange", playerOffsetRange);
}
