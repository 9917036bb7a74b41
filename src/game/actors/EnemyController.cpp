#include "game/actors/EnemyController.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/actors/FighterBody.h"
#include "game/combat/HealthController.h"
#include "game/player/UI_Label.h"

nox::Ref<nox::Transform> EnemyController::NearestBone(nox::Vector3 point) const {
  // A body without a rig (or whose rig names nothing in it) has no bone to bleed on.
  nox::Animator* body = animator.get();
  return body ? FighterBody::NearestBone(*body, point) : nox::Ref<nox::Transform>();
}

void EnemyController::OnPhysics() {
  physicsBody->SetIsKinematic(false);
  collider->SetIsTrigger(false);
}

void EnemyController::OffPhysics() {
  if (physicsBody) physicsBody->SetIsKinematic(true);
  if (collider) collider->SetIsTrigger(true);
}

void EnemyController::AddNoxMaterial(const nox::AssetRef<nox::Material>& noxMat) {
  // A renderer removed since (a body part torn off) is skipped: the capture
  // that calls this must go on.
  for (const auto& r : bodyRenderers) {
    if (!r) continue;
    auto materials = r->materials();
    materials.push_back(noxMat);
    r->SetMaterials(std::move(materials));
  }
}

void EnemyController::Start() {
  if (!animator) animator = GetComponent<nox::Animator>();
  agent = GetComponent<nox::NavMeshAgent>();
  // The health component may outlive this one (a release destroys this
  // component first), so the reactions check that it still exists.
  nox::Ref<EnemyController> self(this);
  HC->OnDeath += [self] {
    if (EnemyController* e = self.get()) e->OnDeathReaction();
  };
  HC->OnDamage += [self](float damage, nox::Vector3 hitPoint) {
    if (EnemyController* e = self.get()) e->OnDamage(damage, hitPoint);
  };
  if (levelMark) levelMark->tmp->SetText(std::to_string(level) + " Lv");
}

void EnemyController::Update() {
  nox::NavMeshAgent* a = agent.get();
  if (!a) return;
  nox::Animator& body = *animator;
  const bool moving = a->velocity().magnitude() > 0.0f;
  if (body.runtimeAnimatorController().get() != movementController_.get()) {
    movementController_ = body.runtimeAnimatorController();
    movementIndex_ = body.ParameterIndex("movement");
  }
  // A controller without the flag still gets the by-name call, which warns once.
  if (movementIndex_ >= 0) body.SetBoolAt(movementIndex_, moving);
  else body.SetBool("movement", moving);
}

void EnemyController::OnDamage(float, nox::Vector3 hitPoint) {
  FighterBody::Damage(*animator, HC->Alive, bloodTemplate, hitPoint);
}

void EnemyController::OnDeathReaction() { FighterBody::Death(*animator); }

bool EnemyController::Call(std::string_view method, const nox::CallArg&) {
  if (method == "OnPhysics") OnPhysics();
  else if (method == "OffPhysics") OffPhysics();
  else return false;
  return true;
}

void EnemyController::VisitFields(nox::FieldVisitor& v) {
  v.Field("animator", animator);
  v.Field("physicsBody", physicsBody);
  v.Field("collider", collider);
  v.Field("HC", HC, nox::kFieldRequired);
  v.Field("bloodTemplate", bloodTemplate);
  v.Field("bodyRenderers", bodyRenderers);
  v.Field("levelMark", levelMark);
  v.Field("level", level);
  v.Field("lifeTimeMultiplier", lifeTimeMultiplier);
  v.Field("boss", boss);
}
