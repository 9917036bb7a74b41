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
#include "game/combat/HealthController.h"
#include "game/player/UI_Label.h"

namespace {
constexpr float kBloodSeconds = 3.0f;
// A bone this far from a hit or farther is never the hit bone.
constexpr float kBoneReach = 100.0f;
}  // namespace

nox::Ref<nox::Transform> EnemyController::NearestBone(nox::Vector3 point) const {
  // A body without a rig (or whose rig names nothing in it) has no bone to bleed on.
  nox::Animator* body = animator.get();
  if (!body || !body->avatar()) return {};
  std::vector<nox::Transform*> transforms;
  body->sceneObject().GetComponentsInChildren<nox::Transform>(transforms);
  nox::Transform* nearest = nullptr;
  float best = kBoneReach;
  for (const nox::SkeletonBone& bone : body->avatar()->skeleton) {
    for (nox::Transform* t : transforms) {
      if (t->sceneObject().name != bone.name) continue;
      // Only the first transform of that name stands for the bone.
      const float d = nox::Vector3::Distance(point, t->position());
      if (d < best) {
        best = d;
        nearest = t;
      }
      break;
    }
  }
  return nox::Ref<nox::Transform>(nearest);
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
  if (nox::NavMeshAgent* a = agent.get()) animator->SetBool("movement", a->velocity().magnitude() > 0.0f);
}

void EnemyController::OnDamage(float, nox::Vector3 hitPoint) {
  if (HC->Alive) animator->SetTrigger("damage");
  if (!bloodTemplate) return;
  nox::Ref<nox::Transform> bone = NearestBone(hitPoint);
  if (!bone) return;
  nox::SceneObject& blood = bloodTemplate->Instantiate(engine(), *bone);
  blood.transform().SetPosition(bone->position());
  blood.transform().SetRotation(nox::Quaternion::LookRotation(engine().random().insideUnitSphere()));
  engine().Destroy(blood, kBloodSeconds);
}

void EnemyController::OnDeathReaction() {
  // The body stays behind where it fell; the death clip may move it.
  animator->transform().SetParent(nullptr, true);
  animator->applyRootMotion = true;
  animator->ResetTrigger("damage");
  animator->SetTrigger("death");
}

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
