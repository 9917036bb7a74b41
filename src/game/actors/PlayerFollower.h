#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Callbacks.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace nox {
class Animator;
class NavMeshAgent;
class NoiseSource;
class Template;
class Transform;
}  // namespace nox
class HealthController;
class MotionCapturer;
class TargetFinder;

// An ally made from a released host: the host's body copies this rig's
// poses; it walks with the player creature to its own spot around it, hunts
// the enemies the creature's aim lists, and stands to fight when its weapon
// has a target.
class PlayerFollower : public nox::Behaviour {
 public:
  nox::Ref<nox::Animator> animator;
  nox::Ref<nox::Transform> visualContainer;
  nox::Ref<HealthController> healthController;
  nox::Ref<MotionCapturer> motionCapturer;
  nox::Ref<TargetFinder> targetFinder;
  nox::AssetRef<nox::Template> bloodTemplate;

  // Places the follower at a random spot within 1 unit of the creature.
  void TeleportToPlayer();
  // Alerts the enemies around through the noise source, if there is one.
  void CreateNoise();
  nox::Ref<nox::Transform> NearestBone(nox::Vector3 point) const;
  // Gives the follower this health from now on. The health component's own
  // start step (which may come later) would fill it up; the follower puts
  // the given values back once every start step of its frame has run.
  void KeepHealth(float maxHealth, float health);
  nox::Vector3 followOffset() const { return follow_offset; }
  // True while its weapon has a target: it stands and fights.
  bool Fighting() const;
  const nox::Ref<nox::NavMeshAgent>& Agent() const { return agent; }

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDestroy() override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  void OnDamage(float damage, nox::Vector3 hitPoint);
  void OnDeathReaction();
  bool HasAttackTarget();
  void ChooseSpot();
  void RestoreKeptHealth();

  nox::Ref<nox::NavMeshAgent> agent;
  nox::Ref<nox::NoiseSource> noiseSource;
  nox::Vector2 playerOffsetRange;
  nox::Vector3 follow_offset;

  bool keepHealth_ = false;
  float keptMaxHealth_ = 0.0f;
  float keptHealth_ = 0.0f;
  nox::Ref<HealthController> subscribedHealth_;
  nox::Multicast<>::Id deathSub_ = 0;
  nox::Multicast<float, nox::Vector3>::Id damageSub_ = 0;
};
