#include "game/combat/HealthController.h"

#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "game/combat/FighterTargets.h"
#include "game/combat/HealthRegistry.h"

namespace {
constexpr float kBloodSeconds = 5.0f;
}

const std::vector<HealthController*>& HealthController::Controllers(nox::Engine& engine) {
  // Reading never adds the registry: a read may come from inside a system's
  // own call, where adding a system is not allowed. Start steps add it.
  static const std::vector<HealthController*> kNone;
  const HealthRegistry* registry = engine.GetSystem<HealthRegistry>();
  return registry ? registry->controllers() : kNone;
}

float HealthController::percentHealth() const { return MaxHealth == 0.0f ? 0.0f : Health / MaxHealth; }

void HealthController::Start() {
  Alive = true;
  Health = MaxHealth;
  HealthRegistry::Of(engine()).Add(*this);
  registered_ = true;
  FighterTargets::Add(*this);
}

void HealthController::Update() {
  if (invincTime > 0.0f) invincTime -= engine().time().deltaTime;
}

void HealthController::OnDestroy() {
  if (!registered_) return;
  if (auto* registry = engine().GetSystem<HealthRegistry>()) registry->Remove(*this);
  registered_ = false;
  FighterTargets::Remove(*this);
}

float HealthController::TakeDamage(float dmg, nox::Vector3 hitPoint) {
  if (!Alive || invincTime > 0.0f) return 0.0f;
  const float removed = Health > dmg ? dmg : Health;
  Health -= removed;
  // Subscribers see the requested amount; one of them may heal the fighter
  // back, so the death test reads the health again afterwards.
  OnDamage.Invoke(dmg, hitPoint);
  if (Health <= 0.0f) {
    Alive = false;
    OnDeath.Invoke();
    if (destroyOnDeath) engine().Destroy(sceneObject());
  }
  if (dmg > 0.0f) SpawnBlood();
  return removed;
}

float HealthController::TakeHealing(float heal) {
  if (!Alive) return 0.0f;
  const float room = MaxHealth - Health;
  const float added = room > heal ? heal : room;
  Health += added;
  return added;
}

void HealthController::VisitFields(nox::FieldVisitor& v) {
  v.Field("SpecialName", SpecialName);
  v.Field("Team", Team);
  v.Field("MaxHealth", MaxHealth);
  v.Field("Health", Health);
  v.Field("Alive", Alive);
  v.Field("invincTime", invincTime);
  v.Field("bloodTemplate", bloodTemplate);
  v.Field("destroyOnDeath", destroyOnDeath);
}

void HealthController::SpawnBlood() {
  if (!bloodTemplate) return;
  // At the fighter itself, not at the hit point: the effect is made for the body.
  nox::SceneObject& blood =
      bloodTemplate->Instantiate(engine(), transform().position(), nox::Quaternion::identity());
  blood.transform().SetLocalScale({3, 3, 3});
  engine().Destroy(blood, kBloodSeconds);
}
