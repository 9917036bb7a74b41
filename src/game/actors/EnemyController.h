#pragma once
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace nox {
class Animator;
class AnimatorController;
class Collider;
class Material;
class NavMeshAgent;
class Renderer;
class Rigidbody;
class Template;
class Transform;
}  // namespace nox
class HealthController;
class UI_Label;

// The game's layer over an enemy's body: its capture data (level, time
// multiplier, boss), its level mark, its damage and death reactions, its
// walking flag, and the hooks a capture and a release call on it.
class EnemyController : public nox::Behaviour {
 public:
  nox::Ref<nox::Animator> animator;
  nox::Ref<nox::Rigidbody> physicsBody;
  nox::Ref<nox::Collider> collider;
  nox::Ref<HealthController> HC;
  nox::AssetRef<nox::Template> bloodTemplate;
  std::vector<nox::Ref<nox::Renderer>> bodyRenderers;
  nox::Ref<UI_Label> levelMark;
  int level = 1;
  float lifeTimeMultiplier = 1.0f;
  bool boss = false;

  // The body's bone nearest to `point` (within 100 units), or empty.
  nox::Ref<nox::Transform> NearestBone(nox::Vector3 point) const;
  // Body dynamic and collider solid again; both must exist.
  void OnPhysics();
  // Body kinematic and collider a trigger; each skipped when missing.
  void OffPhysics();
  // Appends the material to every body renderer's list.
  void AddNoxMaterial(const nox::AssetRef<nox::Material>& noxMat);
  const nox::Ref<nox::NavMeshAgent>& Agent() const { return agent; }

  void Start() override;
  void Update() override;
  void VisitFields(nox::FieldVisitor& v) override;
  bool Call(std::string_view method, const nox::CallArg& arg) override;

 private:
  void OnDamage(float damage, nox::Vector3 hitPoint);
  void OnDeathReaction();

  nox::Ref<nox::NavMeshAgent> agent;
  // The walking flag's place in the controller it was found in (held, so
  // a new controller can never pass for it), to skip the search by name.
  nox::AssetRef<nox::AnimatorController> movementController_;
  int movementIndex_ = -1;
};
