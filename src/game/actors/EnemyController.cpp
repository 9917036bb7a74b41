#include "game/actors/EnemyController.h"

#include "engine/animation/Animator.h"
#include "engine/assets/Template.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/combat/HealthController.h"
#include "game/player/UI_Label.h"

nox::Ref<nox::Transform> EnemyController::NearestBone(nox::Vector3) const { return {}; }

void EnemyController::OnPhysics() {
  physicsBody->SetIsKinematic(false);
  collider->SetIsTrigger(false);
}

void EnemyController::OffPhysics() {
  if (physicsBody) physicsBody->SetIsKinematic(true);
  if (collider) collider->SetIsTrigger(true);
}

void EnemyController::AddNoxMaterial(const nox::AssetRef<nox::Material>& noxMat) {
  for (const auto& r : bodyRenderers) {
    auto materials = r->materials();
    materials.push_back(noxMat);
    r->SetMaterials(std::move(materials));
  }
}

void EnemyController::Start() {}

void EnemyController::Update() {}

void EnemyController::OnDamage(float, nox::Vector3) {}

void EnemyController::OnDeathReaction() {}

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
