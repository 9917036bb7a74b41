#include "game/player/PlayerController.h"

#include <string>
#include <variant>

#include "engine/ai/NoiseSource.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/MissingReferenceError.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/EnemyController.h"
#include "game/actors/Victim.h"
#include "game/combat/AimTargetFinder.h"
#include "game/combat/HealthController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/ScenesLoader.h"
#include "game/flow/UI_LevelManager.h"
#include "game/player/AnimatorListener.h"
#include "game/player/MotionCapturer.h"
#include "game/player/PathDrawer.h"
#include "game/player/UI_Label.h"
#include "game/player/VisualLevelData.h"
#include "game/player/VisualLevelData_Extension.h"

using nox::Vector3;

namespace {

// What the tap-to-move agent's steering adds to one physics step, in the
// horizontal plane; the body, not the agent, moves the creature.
Vector3 AgentShift(const nox::Ref<nox::NavMeshAgent>& agent, float deltaTime) {
  if (!agent) return {};
  Vector3 v = agent->velocity();
  return {v.x * deltaTime, 0.0f, v.z * deltaTime};
}

// Turns the creature toward the agent's heading at the agent's turning speed.
void TurnWithAgent(nox::Transform& t, const nox::Ref<nox::NavMeshAgent>& agent, float deltaTime) {
  if (!agent) return;
  Vector3 v = agent->velocity();
  Vector3 heading(v.x, 0.0f, v.z);
  if (heading.sqrMagnitude() < 1e-4f) return;
  nox::Quaternion goal = nox::Quaternion::LookRotation(heading);
  t.SetRotation(nox::Quaternion::RotateTowards(t.rotation(), goal, agent->angularSpeed * deltaTime));
}

}  // namespace

void PlayerController::Start() {
  life_timer = maxTimeInAir;
  // The health component may sit on another object and outlive the
  // creature, so the subscription checks that the creature still exists.
  nox::Ref<PlayerController> self(this);
  healthController->OnDeath += [self] {
    if (PlayerController* p = self.get()) p->Death();
  };
  armsMotionCapturer->followerRoot = &victimLegsAnimator->transform();
  armsMotionCapturer->Init();
  for (const auto& o : activateOnNox)
    if (o) o->SetActive(false);
  SetLevel(1);
  startMaxTimeInBody = maxTimeInBody;
  // The body alone writes the creature's position: the agent only steers.
  if (agent) agent->updatePosition = agent->updateRotation = false;
}

void PlayerController::Update() {
  if (canMove()) {
    if (life_timer >= 0.0f) {
      life_timer -= engine().time().deltaTime;
    } else if (HasVictim()) {
      Released();
    } else if (isLife) {
      Death();
      life_timer = 0.0f;
    }
  }
  const nox::Input& input = engine().input();
  if (input.GetKeyDown(nox::KeyCode::Q)) Released();
  if (input.GetKeyDown(nox::KeyCode::W)) healthController->TakeDamage(healthController->Health + 1.0f, transform().position());
  // The agent plans from where the body is, before the frame's crowd step.
  if (agent) agent->SetNextPosition(physicsBody->position());
}

void PlayerController::OnDisable() { StopAllRoutines(); }

void PlayerController::FixedUpdate() {
  if (!canMove()) return;
  const float dt = engine().time().fixedDeltaTime;
  TurnWithAgent(transform(), agent, dt);
  if (active_joystick) MakeStep(dt);
  else if (Vector3 shift = AgentShift(agent, dt); shift != Vector3::zero())
    physicsBody->MovePosition(transform().position() + shift);
}

void PlayerController::MakeStep(float deltaTime) {
  Vector3 p = transform().position();
  Vector3 f = transform().forward().normalized();
  float step = speedWalk * deltaTime;
  // Walking stays in the horizontal plane: the forward's height is dropped.
  Vector3 shift = AgentShift(agent, deltaTime);
  physicsBody->MovePosition({p.x + f.x * step + shift.x, p.y, p.z + f.z * step + shift.z});
  if (victimLegsAnimator) victimLegsAnimator->SetBool("movement", true);
}

void PlayerController::Stop() {
  if (victimLegsAnimator) victimLegsAnimator->SetBool("movement", false);
}

void PlayerController::Movement() { transform().SetRotation(nox::Quaternion::LookRotation(targetForward, Vector3::up())); }

void PlayerController::AlignmentAngle(float angle) { transform().Rotate({0.0f, angle, 0.0f}); }

void PlayerController::SetPoint(Vector3 point) {
  if (!canMove()) return;
  // The agent first: a creature without one must not start walking off.
  agent->SetStopped(false);
  agent->SetDestination(point);
  active_joystick = true;
}

bool PlayerController::Call(std::string_view method, const nox::CallArg& arg) {
  if (method != "SetPoint") return Behaviour::Call(method, arg);
  if (const auto* point = std::get_if<Vector3>(&arg)) SetPoint(*point);
  else engine().log().Error("PlayerController.SetPoint on '" + sceneObject().name + "' needs a point [x, y, z]");
  return true;
}

nox::Ref<::Victim> PlayerController::Victim() const {
  const EnemyController* host = current_victim.get();
  return host ? host->sceneObject().GetComponent<::Victim>() : nullptr;
}

float PlayerController::RemainTimePercent() const {
  float full = HasVictim() ? maxTimeInBody : maxTimeInAir;
  // A clock of zero length has no share left rather than a NaN or infinite one.
  if (full == 0.0f) return 0.0f;
  return life_timer / full;
}

float PlayerController::RemainLifeTimeSec() const { return life_timer + 0.9f; }

void PlayerController::CreateNoise() {
  if (noiseSource) noiseSource->MakeNoise();
}

void PlayerController::SetLevel(int v) {
  level = v;
  levelMark->tmp->SetText(std::to_string(v) + " Lv");
  currentVisual = VisualLevelData_Extension::ActivateLevel(visualLevels, v);
}

void PlayerController::Released() {
  if (HasVictim() && captureRoutine) {
    StopRoutine(captureRoutine);
    captureRoutine = {};
  }
  currentVictimIsBoss = false;
  // A step that fails on a missing reference skips the rest of the steps,
  // but the release always ends with no host and movement allowed.
  try {
    ReleaseSteps();
  } catch (const nox::MissingReferenceError&) {
  }
  current_victim = nullptr;
  _canMove = true;
}

void PlayerController::ReleaseSteps() {
  const auto& manager = LevelManager::Instance();
  if (manager && manager->bossCamera) manager->bossCamera->SetActive(false);
  life_timer = maxTimeInAir;
  current_victim = nullptr;
  _canMove = true;
  armsMotionCapturer->followerRoot = &victimLegsAnimator->transform();
  armsMotionCapturer->Init();
  animatorListener->events.clear();
  if (isLife) {
    currentVisual->noxAnimator->ResetTrigger("jump_up");
    currentVisual->noxAnimator->SetTrigger("jump_down");
    nox::Ref<PlayerController> self(this);
    manager->StartTimer(0.2f, [self] {
      // The tier current when the action runs gets the trigger.
      if (PlayerController* p = self.get()) p->currentVisual->creatureScaleAnimator->SetTrigger("scale_up");
    });
  }
  StopDarkEffects();
  UI_LevelManager::Instance()->ActivateFreeMode();
  for (const auto& o : activateOnNox)
    if (o) o->SetActive(false);
}

void PlayerController::StopDarkEffects() {
  for (const auto& effect : darkEffects) {
    if (!effect) continue;
    // Looping effects vanish at once; one-shot ones let their particles run out.
    if (effect->loop)
      effect->Stop(true, nox::ParticleStopBehavior::StopEmittingAndClear);
    else
      effect->Stop(true, nox::ParticleStopBehavior::StopEmitting);
  }
}

void PlayerController::Death() {
  isLife = false;
  if (HasVictim()) Released();
  // A level without a shown tier logs that once; the effects and the reload
  // still follow, so the run never stalls on a dead creature.
  engine().Guard(*this, "Death", [this] {
    VisualLevelData& tier = *currentVisual;
    tier.noxAnimator->SetTrigger("death");
    tier.creatureScaleAnimator->SetTrigger("scale_down");
    tier.creatureAnimator->SetTrigger("death");
  });
  SpawnDeathEffects();
  LevelManager::Instance()->StartTimer(3.0f, [] { ScenesLoader::Instance()->LoadMainScene(); });
}

void PlayerController::SpawnDeathEffects() {
  Vector3 p = transform().position();
  if (deathNoxExplosionEffect) {
    nox::SceneObject& explosion =
        deathNoxExplosionEffect->Instantiate(engine(), p + Vector3::up() * 0.5f, nox::Quaternion::identity());
    engine().Destroy(explosion, 5.0f);
  }
  if (deathBloodPoolEffect) deathBloodPoolEffect->Instantiate(engine(), p, nox::Quaternion::identity());
}

const std::vector<nox::Ref<HealthController>>& PlayerController::GetCurrentTargets() const {
  return aimTargetFinder->targets;
}

nox::Ref<nox::Transform> PlayerController::GetNearestTargetFrom(Vector3 from) const {
  return aimTargetFinder->GetNearestTarget(from);
}

void PlayerController::VisitFields(nox::FieldVisitor& v) {
  v.Field("victimLegsAnimator", victimLegsAnimator, nox::kFieldRequired);
  v.Field("victimArmsAnimator", victimArmsAnimator, nox::kFieldRequired);
  v.Field("speedWalk", speedWalk);
  v.Field("physicsBody", physicsBody, nox::kFieldRequired);
  v.Field("agent", agent);
  v.Field("levelMark", levelMark, nox::kFieldRequired);
  v.Field("healthController", healthController, nox::kFieldRequired);
  v.Field("visualLevels", visualLevels);
  v.Field("legsMotionCapturer", legsMotionCapturer, nox::kFieldRequired);
  v.Field("armsMotionCapturer", armsMotionCapturer, nox::kFieldRequired);
  v.Field("animatorListener", animatorListener, nox::kFieldRequired);
  v.Field("aimTargetFinder", aimTargetFinder, nox::kFieldRequired);
  v.Field("pathDrawer", pathDrawer);
  v.Field("noiseSource", noiseSource);
  v.Field("maxTimeInAir", maxTimeInAir);
  v.Field("maxTimeInBody", maxTimeInBody);
  v.Field("darkEffects", darkEffects);
  v.Field("activateOnNox", activateOnNox);
  v.Field("noxMaterial", noxMaterial);
  v.Field("deathNoxExplosionEffect", deathNoxExplosionEffect);
  v.Field("deathBloodPoolEffect", deathBloodPoolEffect);
  v.Field("playerFollowerTemplate", playerFollowerTemplate);
}
