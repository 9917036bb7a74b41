/*
 * Finds the bone near a hit and sets off a fighter's hit and death reactions. All state lives in
 * the animator and the scene graph passed in, so nothing is kept between calls. Damage goes
 * through NearestBone to place its blood, while Death works on the animator alone.
 */
#include "game/actors/FighterBody.h"

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/Rig.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace {

constexpr float kBoneReach = 100.0f;
constexpr float kBloodSeconds = 3.0f;

void CollectActive(nox::Transform& root, std::vector<nox::Transform*>& out) {
  // An inactive object cuts off its whole branch; parents are listed before their children.
  if (!root.sceneObject().activeInHierarchy()) return;
  out.push_back(&root);
  for (nox::Transform* child : root.children()) CollectActive(*child, out);
}

}  // namespace

nox::Ref<nox::Transform> FighterBody::NearestBone(nox::Animator& animator, nox::Vector3 point) {
  const nox::Rig* rig = animator.avatar().get();
  if (!rig) return {};
  std::vector<nox::Transform*> hierarchy;
  CollectActive(animator.transform(), hierarchy);
  float best = kBoneReach;
  nox::Transform* result = nullptr;
  for (const nox::SkeletonBone& bone : rig->skeleton) {
    for (nox::Transform* t : hierarchy) {
      if (t->sceneObject().name != bone.name) continue;
      const float d = nox::Vector3::Distance(point, t->position());
      if (d < best) {
        best = d;
        result = t;
      }
      // Later transforms with the same name are ignored, even when nearer.
      break;
    }
  }
  return result;
}

void FighterBody::Damage(nox::Animator& animator, bool alive, const nox::AssetRef<nox::Template>& bloodTemplate,
                         nox::Vector3 hitPoint) {
  // A dead fighter gets no damage animation but still bleeds.
  if (alive) animator.SetTrigger("damage");
  if (!bloodTemplate) return;
  nox::Transform* bone = NearestBone(animator, hitPoint).get();
  if (!bone) return;
  nox::Engine& engine = animator.sceneObject().engine();
  const nox::Quaternion look = nox::Quaternion::LookRotation(engine.random().insideUnitSphere());
  nox::SceneObject& blood = bloodTemplate->Instantiate(engine, bone->position(), look, *bone);
  engine.Destroy(blood, kBloodSeconds);
}

void FighterBody::Death(nox::Animator& animator) {
  animator.transform().SetParent(nullptr, true);
  animator.applyRootMotion = true;
  // A damage trigger still pending from an earlier hit could otherwise play over the death.
  animator.ResetTrigger("damage");
  animator.SetTrigger("death");
}
