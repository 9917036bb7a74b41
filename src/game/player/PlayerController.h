#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Callbacks.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace nox {
class Animator;
class Material;
class NavMeshAgent;
class NoiseSource;
class ParticleSystem;
class Rigidbody;
class Template;
}  // namespace nox

class AimTargetFinder;
class EnemyController;
class HealthController;
class MotionCapturer;
class PathDrawer;
class AnimatorListener;
class TargetFinder;
class UI_Label;
class Victim;
class VisualLevelData;

// The player creature: whether it lives and may move, its level and the
// visual tier that shows it, its life clock, its walking and turning, and the
// host it possesses. One per level, reached through LevelManager's `player`.
class PlayerController : public nox::Behaviour {
 public:
  nox::Ref<nox::Animator> victimLegsAnimator;
  nox::Ref<nox::Animator> victimArmsAnimator;
  float speedWalk = 1.0f;
  nox::Ref<UI_Label> levelMark;
  nox::Ref<HealthController> healthController;

  // True while the creature is being steered (a joystick drag, or a tap
  // destination); the physics-step walking runs while it is set.
  bool active_joystick = false;
  // Heading asked for by the drag joystick.
  nox::Vector3 targetForward;

  bool canMove() const { return _canMove && isLife; }
  int Level() const { return level; }
  bool isAlive() const { return isLife; }
  float lifeTimer() const { return life_timer; }
  const nox::Ref<VisualLevelData>& CurrentVisual() const { return currentVisual; }
  // True while the creature possesses a host whose object still exists.
  bool HasVictim() const { return current_victim.alive(); }
  // The host's Victim marker; empty without a host or when the host has none.
  nox::Ref<::Victim> Victim() const;
  const nox::Ref<EnemyController>& CurrentVictim() const { return current_victim; }
  // Hosts removed by absorption and followers made from hosts, since set-up.
  int absorbedCount() const { return absorbed_; }
  int followersMade() const { return followersMade_; }

  // Captures `enemy` when the creature lives, holds no host, is at least the
  // enemy's level, and the enemy is neither dead nor a former host.
  void TryCapture(EnemyController& enemy);

  // Sends the creature to `point` through its agent: a tap. The tap steers
  // until the agent arrives (or has nothing to walk), a drag begins or a
  // capture starts; then the creature stands, or goes on under the joystick.
  void SetPoint(nox::Vector3 point);
  // Gives the tap's destination up; a drag that begins calls it.
  void EndTap();
  bool tapping() const { return tapping_; }
  // The navigation agent that walks a tap; empty when the level gives none.
  const nox::Ref<nox::NavMeshAgent>& navAgent() const { return agent; }
  virtual void Stop();
  void AlignmentAngle(float angle);
  virtual void MakeStep(float deltaTime);
  void Movement();
  // Share of the life clock left; not clamped (negative in the frame before
  // the clock's end is acted on).
  float RemainTimePercent() const;
  // The clock's seconds as the HUD counts them.
  float RemainLifeTimeSec() const;
  // Alerts the enemies around through the creature's noise source, if it has one.
  void CreateNoise();
  // The aim target finder's live list of enemies around the creature.
  const std::vector<nox::Ref<HealthController>>& GetCurrentTargets() const;
  // The listed enemy nearest to `from` in the horizontal plane, or empty.
  nox::Ref<nox::Transform> GetNearestTargetFrom(nox::Vector3 from) const;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDisable() override;
  // Event lists reach SetPoint with a point argument.
  bool Call(std::string_view method, const nox::CallArg& arg) override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  void SetLevel(int v);
  void CaptureVictim(EnemyController& enemy);
  void CaptureBoss();
  void SilenceEnemyAi(EnemyController& enemy);
  void TakeOverArms(EnemyController& enemy, nox::Ref<TargetFinder>& finder);
  void SubscribeToHostDeath(HealthController& hc);
  void UnsubscribeFromHostDeath();
  nox::Routine CaptureAnimation(nox::Ref<EnemyController> enemy, nox::Ref<TargetFinder> targetFinder);
  void EndApproach(EnemyController& enemy);
  void Released();
  void ReleaseSteps(bool hostDead);
  void AbsorbVictim();
  nox::Routine AbsorbVictimRoutine(nox::Ref<nox::SceneObject> go, nox::Ref<nox::Animator> bodyAnimator);
  bool CanMakeFollower();
  void MakeVictimFollower(const nox::Ref<EnemyController>& victim);
  void Death();
  void SpawnDeathEffects();
  void StopDarkEffects();

  std::vector<nox::Ref<VisualLevelData>> visualLevels;
  nox::Ref<nox::Rigidbody> physicsBody;
  nox::Ref<nox::NavMeshAgent> agent;
  nox::Ref<MotionCapturer> legsMotionCapturer;
  nox::Ref<MotionCapturer> armsMotionCapturer;
  nox::Ref<AnimatorListener> animatorListener;
  nox::Ref<AimTargetFinder> aimTargetFinder;
  nox::Ref<PathDrawer> pathDrawer;  // the level's path line; no operation here uses it
  nox::Ref<nox::NoiseSource> noiseSource;
  float maxTimeInAir = 5.0f;
  float maxTimeInBody = 5.0f;
  std::vector<nox::Ref<nox::ParticleSystem>> darkEffects;
  std::vector<nox::Ref<nox::SceneObject>> activateOnNox;
  nox::AssetRef<nox::Material> noxMaterial;
  nox::AssetRef<nox::Template> deathNoxExplosionEffect;
  nox::AssetRef<nox::Template> deathBloodPoolEffect;
  nox::AssetRef<nox::Template> playerFollowerTemplate;

  void EndTapOnArrival();

  nox::Ref<EnemyController> current_victim;
  nox::RoutineHandle captureRoutine;
  bool tapping_ = false;
  bool _canMove = true;
  float life_timer = 1.0f;
  bool isLife = true;
  int level = 1;
  nox::Ref<VisualLevelData> currentVisual;
  float startMaxTimeInBody = 5.0f;
  bool currentVictimIsBoss = false;

  // The host's death releases it; the subscription ends with the release so
  // that a former host dying later never releases a newer one.
  nox::Ref<HealthController> hostHealth_;
  nox::Multicast<>::Id hostDeathSub_ = 0;
  int absorbed_ = 0;
  int followersMade_ = 0;
};
