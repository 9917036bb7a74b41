#include "game/player/PlayerController.h"

#include <algorithm>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/ai/AiAnimation.h"
#include "engine/ai/AiMovement.h"
#include "engine/ai/AiVision.h"
#include "engine/ai/NoiseSource.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Rig.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/core/MissingReferenceError.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/EnemyController.h"
#include "game/actors/PlayerFollower.h"
#include "game/actors/Victim.h"
#include "game/combat/AimTargetFinder.h"
#include "game/combat/HealthController.h"
#include "game/combat/TargetFinder.h"
#include "game/combat/Weapon_Base.h"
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
  EndTapOnArrival();
  // The agent steers only a tap; the joystick alone turns the creature otherwise.
  if (tapping_) TurnWithAgent(transform(), agent, dt);
  if (active_joystick) MakeStep(dt);
  else if (Vector3 shift = tapping_ ? AgentShift(agent, dt) : Vector3::zero(); shift != Vector3::zero())
    physicsBody->MovePosition(transform().position() + shift);
}

void PlayerController::EndTapOnArrival() {
  if (!tapping_) return;
  const nox::NavMeshAgent* a = agent.get();
  // Arrived, or nothing to walk (a destination the agent refused): without
  // this end the creature would step forward and circle the point for good.
  const bool walking = a && (a->pathPending() || (a->hasPath() && a->remainingDistance() > a->stoppingDistance));
  if (walking) return;
  EndTap();
  active_joystick = false;
  Stop();
}

void PlayerController::EndTap() {
  if (!tapping_) return;
  tapping_ = false;
  if (nox::NavMeshAgent* a = agent.get()) a->ResetPath();
}

void PlayerController::MakeStep(float deltaTime) {
  Vector3 p = transform().position();
  Vector3 f = transform().forward().normalized();
  float step = speedWalk * deltaTime;
  // Walking stays in the horizontal plane: the forward's height is dropped.
  Vector3 shift = tapping_ ? AgentShift(agent, deltaTime) : Vector3::zero();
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
  tapping_ = true;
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

void PlayerController::TryCapture(EnemyController& enemy) {
  if (!isLife || HasVictim() || level < enemy.level) return;
  // A corpse is never possessed, and neither is a former host (its
  // controller stays disabled) withering inside the capture volume.
  const HealthController* hc = enemy.GetComponent<HealthController>();
  if ((hc && hc->started() && !hc->Alive) || !enemy.enabled()) return;
  CaptureVictim(enemy);
}

void PlayerController::CaptureVictim(EnemyController& enemy) {
  if (HasVictim()) return;
  // The glide onto the host replaces the walk to a tapped point.
  if (tapping_) {
    EndTap();
    active_joystick = false;
  }
  current_victim = &enemy;
  maxTimeInBody = startMaxTimeInBody * enemy.lifeTimeMultiplier;
  life_timer = maxTimeInBody;
  SetLevel(level + enemy.level);
  currentVictimIsBoss = enemy.boss;
  if (enemy.boss) CaptureBoss();

  nox::SceneObject& host = enemy.sceneObject();
  if (auto* victim = host.GetComponent<::Victim>()) victim->OnCapture();
  if (auto* hostAgent = host.GetComponent<nox::NavMeshAgent>()) engine().Destroy(*hostAgent);
  if (auto* hc = host.GetComponent<HealthController>()) {
    hc->Team = healthController->Team;
    SubscribeToHostDeath(*hc);
  }
  if (UI_Label* mark = enemy.levelMark.get()) mark->sceneObject().SetActive(false);
  SilenceEnemyAi(enemy);
  nox::Ref<TargetFinder> finder;
  TakeOverArms(enemy, finder);
  enemy.OffPhysics();
  enemy.SetEnabled(false);
  captureRoutine = StartRoutine(CaptureAnimation(&enemy, finder));
  UI_LevelManager::Instance()->ActivateVictimMode();
}

void PlayerController::CaptureBoss() {
  const auto& manager = LevelManager::Instance();
  // A level without a boss camera still lets its boss be captured.
  if (nox::SceneObject* camera = manager->bossCamera.get()) camera->SetActive(true);
  if (noiseSource) noiseSource->alertRange *= 5.0f;
  nox::Ref<nox::NoiseSource> noise = noiseSource;
  manager->StartTimer(1.0f, [noise] {
    if (nox::NoiseSource* n = noise.get()) n->MakeNoise();
  });
}

void PlayerController::SubscribeToHostDeath(HealthController& hc) {
  nox::Ref<PlayerController> self(this);
  hostHealth_ = &hc;
  hostDeathSub_ = hc.OnDeath += [self] {
    if (PlayerController* p = self.get()) p->Released();
  };
}

void PlayerController::UnsubscribeFromHostDeath() {
  if (HealthController* hc = hostHealth_.get()) hc->OnDeath.Unsubscribe(hostDeathSub_);
  hostHealth_ = nullptr;
  hostDeathSub_ = 0;
}

void PlayerController::SilenceEnemyAi(EnemyController& enemy) {
  nox::SceneObject& host = enemy.sceneObject();
  if (auto* movement = host.GetComponent<nox::AiMovement>()) {
    movement->StopMoving();
    movement->Pause();
    engine().Destroy(*movement);
    if (nox::Rigidbody* body = enemy.physicsBody.get()) engine().Destroy(*body);
  }
  if (auto* animation = host.GetComponent<nox::AiAnimation>()) {
    animation->SetEnabled(false);
    engine().Destroy(*animation);
  }
  if (auto* vision = host.GetComponent<nox::AiVision>()) {
    vision->SetEnabled(false);
    vision->alertCallbacks.RemoveAllListeners();
    engine().Destroy(*vision);
  }
}

void PlayerController::TakeOverArms(EnemyController& enemy, nox::Ref<TargetFinder>& finder) {
  nox::SceneObject& host = enemy.sceneObject();
  // Without an aim finder the host's arms still fire, only unturned.
  AimTargetFinder* aim = aimTargetFinder.get();
  if (auto* weapon = host.GetComponentInChildren<Weapon_Base>()) {
    weapon->characterAnimator = victimArmsAnimator;
    if (aim) aim->additionalAimRoots.push_back(&weapon->transform());
  }
  finder = host.GetComponentInChildren<TargetFinder>();
  if (TargetFinder* f = finder.get()) {
    f->ClearTargets();
    f->SetEnabled(false);
    if (Weapon_Base* w = f->weapon.get()) w->SetEnabled(false);
    if (aim) aim->additionalAimRoots.push_back(&f->transform());
    if (Weapon_Base* w = f->weapon.get()) w->ResetCooldown();
  }
}

nox::Routine PlayerController::CaptureAnimation(nox::Ref<EnemyController> enemy, nox::Ref<TargetFinder> targetFinder) {
  const Vector3 start_position = transform().position();
  const nox::Quaternion start_rotation = transform().rotation();
  const float max_time = 1.0f;
  float timer = 0.0f;
  _canMove = false;
  std::shared_ptr<nox::Material> cloneMat;
  // The coat and the tier's trigger are looks only: a level missing them
  // still completes the capture rather than leaving the creature frozen.
  engine().Guard(*this, "CaptureAnimation", [&] {
    if (noxMaterial) {
      cloneMat = noxMaterial->Clone();
      enemy->AddNoxMaterial(cloneMat);
      cloneMat->SetFloat("_Dissolve", 1.0f);
    }
    currentVisual->creatureScaleAnimator->SetTrigger("scale_down");
  });
  co_await nox::WaitForSeconds{0.15f};

  while (timer < max_time) {
    EnemyController* host = enemy.get();
    if (!host) {
      captureRoutine = {};
      Released();
      co_return;
    }
    timer += engine().time().deltaTime;
    const float t = timer / max_time;
    if (cloneMat) cloneMat->SetFloat("_Dissolve", 1.0f - t);
    const float k = nox::Mathf::Clamp01(t);
    const nox::Transform& target = host->transform();
    transform().SetPosition(start_position + (target.position() - start_position) * k);
    transform().SetRotation(nox::Quaternion::Lerp(start_rotation, target.rotation(), k));
    co_await nox::WaitForEndOfFrame{};
  }
  if (EnemyController* host = enemy.get()) engine().Guard(*this, "CaptureAnimation", [&] { EndApproach(*host); });
  co_await nox::WaitForSeconds{0.2f};

  for (const auto& effect : darkEffects)
    if (effect) effect->Play();
  for (const auto& o : activateOnNox)
    if (o) o->SetActive(true);
  if (TargetFinder* f = targetFinder.get()) {
    f->SetEnabled(true);
    if (Weapon_Base* w = f->weapon.get()) w->SetEnabled(true);
  }
  captureRoutine = {};
  _canMove = true;
}

void PlayerController::EndApproach(EnemyController& enemy) {
  nox::Transform& host = enemy.transform();
  host.SetParent(&transform(), true);
  host.SetLocalPosition(Vector3::zero());
  host.SetLocalRotation(nox::Quaternion::identity());
  nox::Animator& body = *enemy.animator;
  body.SetEnabled(false);
  const Vector3 scale = host.localScale();
  legsMotionCapturer->transform().SetLocalScale(scale);
  armsMotionCapturer->transform().SetLocalScale(scale);
  if (AimTargetFinder* aim = aimTargetFinder.get()) aim->aimRoot->SetLocalScale(scale);
  legsMotionCapturer->followerRoot = &body.transform();
  legsMotionCapturer->Init();
  armsMotionCapturer->followerRoot = &body.transform();
  armsMotionCapturer->Init();
  victimArmsAnimator->SetRuntimeAnimatorController(body.runtimeAnimatorController());
  animatorListener->events.clear();
  if (auto* relay = enemy.GetComponent<AnimatorListener>())
    animatorListener->events.insert(animatorListener->events.end(), relay->events.begin(), relay->events.end());
  currentVisual->noxAnimator->ResetTrigger("jump_down");
  currentVisual->noxAnimator->SetTrigger("jump_up");
}

void PlayerController::Released() {
  if (HasVictim() && captureRoutine) {
    StopRoutine(captureRoutine);
    captureRoutine = {};
  }
  currentVictimIsBoss = false;
  // Read before the subscription ends: a host released by its own death is
  // a corpse and is absorbed whatever the level's rule.
  const HealthController* hc = hostHealth_.get();
  const bool hostDead = HasVictim() && hc && !hc->Alive;
  UnsubscribeFromHostDeath();
  // A step that fails on a missing reference skips the rest of the steps,
  // but the release always ends with no host and movement allowed.
  try {
    ReleaseSteps(hostDead);
  } catch (const nox::MissingReferenceError&) {
  }
  current_victim = nullptr;
  _canMove = true;
}

void PlayerController::ReleaseSteps(bool hostDead) {
  const auto& manager = LevelManager::Instance();
  if (manager && manager->bossCamera) manager->bossCamera->SetActive(false);
  life_timer = maxTimeInAir;
  if (manager->absorbVictim || hostDead || !CanMakeFollower())
    AbsorbVictim();
  else
    MakeVictimFollower(current_victim);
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

namespace {

// The transforms under `root` (itself included, active ones only, parent
// before children) that carry the rig's bone names, in skeleton order.
void CollectActive(nox::Transform& root, std::vector<nox::Transform*>& out) {
  if (!root.sceneObject().activeInHierarchy()) return;
  out.push_back(&root);
  for (nox::Transform* child : root.children()) CollectActive(*child, out);
}

std::vector<nox::Ref<nox::Transform>> SkeletonBones(nox::Animator& animator) {
  std::vector<nox::Ref<nox::Transform>> bones;
  const nox::Rig* rig = animator.avatar().get();
  if (!rig) return bones;
  std::vector<nox::Transform*> hierarchy;
  CollectActive(animator.transform(), hierarchy);
  for (const nox::SkeletonBone& bone : rig->skeleton) {
    for (nox::Transform* t : hierarchy) {
      if (t->sceneObject().name != bone.name) continue;
      bones.emplace_back(t);
      break;
    }
  }
  return bones;
}

}  // namespace

void PlayerController::AbsorbVictim() {
  EnemyController* host = current_victim.get();
  if (!host) return;
  if (auto* finder = host->sceneObject().GetComponentInChildren<TargetFinder>()) {
    finder->ClearTargets();
    if (Weapon_Base* w = finder->weapon.get()) w->SetEnabled(false);
  }
  StartRoutine(AbsorbVictimRoutine(&host->sceneObject(), host->animator));
}

nox::Routine PlayerController::AbsorbVictimRoutine(nox::Ref<nox::SceneObject> go, nox::Ref<nox::Animator> bodyAnimator) {
  // A host killed while possessed has had its body detached by its death
  // reaction, so the body is removed on its own as well as the host's object.
  nox::Ref<nox::SceneObject> body;
  std::vector<nox::Ref<nox::Transform>> scaled;
  if (nox::Animator* a = bodyAnimator.get()) {
    body = &a->sceneObject();
    scaled = SkeletonBones(*a);
  }
  const float max_time = 1.0f;
  float timer = 0.0f;
  co_await nox::WaitForEndOfFrame{};
  for (;;) {
    timer += engine().time().deltaTime;
    const float s = std::max(1.0f - timer / max_time, 0.01f);
    for (const auto& bone : scaled)
      if (nox::Transform* t = bone.get()) t->SetLocalScale({1.0f, s, s});
    if (timer >= max_time) break;
    co_await nox::WaitForEndOfFrame{};
  }
  nox::SceneObject* host = go.get();
  nox::SceneObject* detached = body.get();
  if (detached && !(host && detached->transform().IsChildOf(host->transform()))) engine().Destroy(*detached);
  if (host) engine().Destroy(*host);
  ++absorbed_;
}

bool PlayerController::CanMakeFollower() {
  if (playerFollowerTemplate || !HasVictim()) return true;
  // A level that keeps its hosts but has no follower template is broken;
  // its host is absorbed so that nothing is left half made.
  engine().log().Error("PlayerController: playerFollowerTemplate is not set; the released host is absorbed");
  return false;
}

void PlayerController::MakeVictimFollower(const nox::Ref<EnemyController>& victimRef) {
  EnemyController* victim = victimRef.get();
  if (!victim) return;
  nox::SceneObject& made = playerFollowerTemplate->Instantiate(engine());
  nox::Ref<PlayerFollower> follower = made.GetComponent<PlayerFollower>();
  armsMotionCapturer->Clear();
  legsMotionCapturer->Clear();
  nox::Animator& body = *victim->animator;
  follower->animator->SetRuntimeAnimatorController(body.runtimeAnimatorController());
  nox::Transform& host = victim->transform();
  host.SetParent(follower->visualContainer.get(), true);
  host.SetLocalPosition(Vector3::zero());
  host.SetLocalEulerAngles(Vector3::zero());
  follower->TeleportToPlayer();
  follower->KeepHealth(victim->HC->MaxHealth, victim->HC->Health);
  if (auto* finder = victim->sceneObject().GetComponentInChildren<TargetFinder>()) {
    finder->ClearTargets();
    finder->sceneObject().SetActive(true);
    finder->SetEnabled(true);
    if (AimTargetFinder* aim = aimTargetFinder.get()) {
      auto& roots = aim->additionalAimRoots;
      const nox::Transform* own = &finder->transform();
      auto it = std::find_if(roots.begin(), roots.end(), [own](const nox::Ref<nox::Transform>& r) { return r == own; });
      if (it != roots.end()) roots.erase(it);
    }
    // The host's own health component goes below, so the finder now tells
    // friend from foe by the follower's.
    finder->SetOwner(follower->healthController);
    if (Weapon_Base* w = finder->weapon.get()) {
      w->SetEnabled(true);
      w->ResetCooldown();
      w->characterAnimator = follower->animator;
      w->owner = follower->healthController;
    }
    follower->targetFinder = finder;
  }
  follower->motionCapturer->transform().SetLocalScale(host.localScale());
  follower->motionCapturer->followerRoot = &body.transform();
  follower->motionCapturer->Init();
  engine().Destroy(*victim->HC);
  engine().Destroy(*victim);
  ++followersMade_;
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
  v.Field("noxMaterial", noxMaterial, nox::kFieldRequired);
  v.Field("deathNoxExplosionEffect", deathNoxExplosionEffect);
  v.Field("deathBloodPoolEffect", deathBloodPoolEffect);
  v.Field("playerFollowerTemplate", playerFollowerTemplate);
}
